// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "facts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace facts {

namespace {

const QJsonObject &all()
{
    static const QJsonObject read = [] {
        QFile file(QStringLiteral(":/facts/facts.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the window's facts are not built in");
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return read;
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray())
        out << item.toString();
    return out;
}

} // namespace

QString caption()
{
    return all()[u"window"][u"caption"].toString();
}

QSize size()
{
    const QJsonArray size = all()[u"window"][u"size"].toArray();
    return {size[0].toInt(), size[1].toInt()};
}

QList<Control> controls()
{
    static const QList<Control> read = [] {
        const qreal points = all()[u"points"].toDouble();
        QList<Control> out;
        for (const QJsonValue &value : all()[u"controls"].toArray()) {
            const QJsonObject c = value.toObject();
            const QJsonArray place = c[u"place"].toArray();
            out.append({c[u"name"].toString(), c[u"kind"].toString(), c[u"caption"].toString(),
                        QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt()),
                        c[u"tabIndex"].toInt(), c[u"maxLength"].toInt(), c[u"points"].toDouble(points),
                        c[u"label"].toString()});
        }
        // A field is called by its label's caption.
        for (Control &field : out) {
            for (const Control &label : std::as_const(out)) {
                if (field.kind == u"field" && label.name == field.label)
                    field.caption = label.caption;
            }
        }
        return out;
    }();
    return read;
}

Control control(const QString &name)
{
    for (const Control &c : controls()) {
        if (c.name == name)
            return c;
    }
    qFatal("the window's facts name no control %s", qPrintable(name));
}

QString boxTitle()
{
    return all()[u"box"][u"title"].toString();
}

QString boxButton()
{
    return all()[u"box"][u"button"].toString();
}

QList<Check> checks()
{
    QList<Check> out;
    const QJsonObject checks = all()[u"checks"].toObject();
    for (auto it = checks.begin(); it != checks.end(); ++it)
        out.append({it.key(), strings(it.value()[u"code"]), it.value()[u"says"].toString()});
    return out;
}

Check check(const QString &id)
{
    for (const Check &c : checks()) {
        if (c.id == id)
            return c;
    }
    qFatal("the window's facts have no check %s", qPrintable(id));
}

} // namespace facts

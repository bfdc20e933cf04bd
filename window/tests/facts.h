// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The window's facts as every test language reads them (testing/facts.json,
// built into the tests): its caption and size, its controls, the box, and
// sample codes with what Comprobar says of each, each row under its id.

#ifndef FACTS_H
#define FACTS_H

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace facts {

struct Control {
    QString name;
    QString kind; // label, field or button
    QString caption; // a field's is its label's
    QRect place; // in pixels at 96 dpi, in the client area
    int tabIndex;
    int maxLength; // fields alone; 0 for others
    qreal points;
    QString label; // a field's label
};

struct Check {
    QString id;
    QStringList code; // entity, office, control digits, account
    QString says;
};

QString caption();
QSize size();
// Every control, in the order the window lists them (its reading order).
QList<Control> controls();
Control control(const QString &name);
QString boxTitle();
QString boxButton();
QList<Check> checks();
Check check(const QString &id);

} // namespace facts

#endif // FACTS_H

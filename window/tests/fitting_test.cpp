// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Captions that shrink and fields that grow where fonts draw larger than the
// form was laid out for, judged by what Qt draws: the glyphs' ink inside the
// control, and a field's entry shown whole.

#include "fitting.h"
#include "support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QFont fontOf(const QString &family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

QString described(const QWidget *control, const DrawnCaption &drawn)
{
    auto rect = [](const QRect &r) {
        return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return u"%1 at %2 pt: ink %3 in %4"_s.arg(control->objectName())
        .arg(control->font().pointSizeF())
        .arg(rect(drawn.ink), rect(drawn.box));
}

} // namespace

class TestFitting : public QObject
{
    Q_OBJECT

private slots:
    void captionsShrinkUntilWhole_data();
    void captionsShrinkUntilWhole();
    void fieldsGrowUntilTheirEntryShowsWhole_data();
    void fieldsGrowUntilTheirEntryShowsWhole();
};

enum Kind { Label, Heading, Button };

// Each caption in a control of the form's sizes, in a font as large as a
// desktop may make it: as designed (nothing changes), too wide, too tall.
void TestFitting::captionsShrinkUntilWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("anySizeFits");

    auto row = [](const char *name, Kind kind, const QString &caption, QSize size, const char *family,
                  qreal points, bool anySizeFits = true) {
        QTest::newRow(name) << int(kind) << caption << size << QString::fromLatin1(family) << points
                            << anySizeFits;
    };
    for (const char *family : {"Liberation Sans", "DejaVu Sans"}) {
        for (qreal points : {12.0, 15.0, 18.0, 24.0}) {
            const QByteArray at = QByteArray(family) + " " + QByteArray::number(points) + " pt";
            row(("label, " + at).constData(), Label, u"Entidad:"_s, {73, 17}, family, points);
            row(("long label, " + at).constData(), Label, u"Oficina:"_s, {73, 17}, family, points);
            row(("heading, " + at).constData(), Heading, u"Comprobar de cuenta bancaria"_s, {273, 33}, family,
                points + 1.5);
            row(("button, " + at).constData(), Button, u"Comprobar"_s, {113, 25}, family, points);
            row(("short button, " + at).constData(), Button, u"Salir"_s, {113, 25}, family, points);
        }
        // Too small a box for any size: the caption stops shrinking at the smallest.
        row((QByteArray(family) + ", no size fits").constData(), Heading, u"Comprobar de cuenta bancaria"_s,
            {60, 6}, family, 13.5, false);
        row((QByteArray(family) + ", no size fits a button").constData(), Button, u"Comprobar"_s, {30, 12},
            family, 12, false);
    }
}

void TestFitting::captionsShrinkUntilWhole()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, anySizeFits);

    QWidget window;
    QWidget *control = nullptr;
    std::function<DrawnCaption()> draw;
    if (kind == Button) {
        auto *button = new QPushButton(caption, &window);
        control = button;
        draw = [button] { return drawnCaption(button); };
    } else {
        auto *label = new QLabel(caption, &window);
        label->setAlignment(kind == Heading ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        control = label;
        draw = [label] { return drawnCaption(label); };
    }
    control->setObjectName(caption);
    control->setFont(fontOf(family, points));
    control->setGeometry(QRect(QPoint(8, 8), size));
    window.resize(size + QSize(16, 16));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const DrawnCaption asDesigned = draw();
    if (kind == Button)
        shrinkToFit(static_cast<QPushButton *>(control));
    else
        shrinkToFit(static_cast<QLabel *>(control));
    const qreal fitted = control->font().pointSizeF();

    const DrawnCaption drawn = draw();
    if (!anySizeFits) {
        // Shrunk as far as it goes, and no further: smaller still, it would
        // be too small to read.
        QVERIFY2(!drawn.whole(), qPrintable(described(control, drawn)));
        QCOMPARE(fitted, 6.0);
        return;
    }
    QVERIFY2(drawn.whole(), qPrintable(described(control, drawn)));
    QVERIFY(fitted <= points);
    if (fitted == points) {
        QVERIFY2(asDesigned.whole(), qPrintable(described(control, asDesigned)));
    } else {
        // The largest size, in half points from the designed one, that fits:
        // half a point more would cross the box, or touch a side where the
        // text runs out of it.
        QCOMPARE(std::fmod(points - fitted, 0.5), 0.0);
        QFont larger = control->font();
        larger.setPointSizeF(fitted + 0.5);
        control->setFont(larger);
        const DrawnCaption tooLarge = draw();
        QVERIFY2(!tooLarge.whole(), qPrintable(described(control, tooLarge) + " fits too"));
    }
}

// A field of the form's sizes, in a font as large as a desktop may make it: it
// keeps its width where its longest entry shows whole, and otherwise becomes
// the narrowest field that shows it whole.
void TestFitting::fieldsGrowUntilTheirEntryShowsWhole_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");

    for (const char *family : {"Liberation Sans", "DejaVu Sans"}) {
        for (qreal points : {12.0, 15.0, 18.0, 24.0}) {
            for (auto [maxLength, width] : {std::pair{4, 57}, {2, 25}, {10, 121}})
                QTest::addRow("%d digits in %d px, %s %g pt", maxLength, width, family, points)
                    << maxLength << width << QString::fromLatin1(family) << points;
        }
    }
}

void TestFitting::fieldsGrowUntilTheirEntryShowsWhole()
{
    QFETCH(int, maxLength);
    QFETCH(int, width);
    QFETCH(QString, family);
    QFETCH(qreal, points);

    QWidget window;
    auto *field = new QLineEdit(&window);
    field->setFont(fontOf(family, points));
    field->setMaxLength(maxLength);
    field->setGeometry(8, 8, width, 25);
    window.resize(400, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const bool asDesigned = showsEveryEntryWhole(field);
    widenToFit(field);

    QCOMPARE(field->height(), 25);
    QVERIFY2(showsEveryEntryWhole(field), qPrintable(QString::number(field->width())));
    if (asDesigned) {
        QCOMPARE(field->width(), width);
    } else {
        QVERIFY(field->width() > width);
        field->resize(field->width() - 1, field->height());
        QVERIFY2(!showsEveryEntryWhole(field), qPrintable(QString::number(field->width()) + " px would do"));
    }
}

QTEST_MAIN(TestFitting)
#include "fitting_test.moc"

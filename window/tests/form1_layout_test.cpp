// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The window as it is laid out and drawn: its controls, their places, fonts and
// focus order, captions and entries drawn whole, and its look on Windows.

#include "facts.h"
#include "support.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleHints>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

class TestForm1Layout : public Form1Test
{
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void fonts();
    void msSansSerifFirstWhereItScales();
    void captionsLieWholeInTheirControls();
    void captionsAreDrawnWhole();
    void fieldsShowTheirLongestEntryWhole();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();
    void focusStartsInEntity();
    void tabOrder();
    void resizingMovesNothing();
    void look();

private:
    static qreal designedPoints(const QWidget *control)
    {
        return facts::control(control->objectName()).points;
    }
};

void TestForm1Layout::window()
{
    QCOMPARE(form->objectName(), u"Form1"_s);
    QCOMPARE(form->windowTitle(), facts::caption());
    QVERIFY(form->isWindow());
    // A dialog would give Enter and Escape a meaning.
    QVERIFY(!form->inherits("QDialog"));
    QCOMPARE(form->size(), facts::size());
    const auto flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // It grows, but never so small that a control is hidden.
    QCOMPARE(form->minimumSize(), facts::size());
    QVERIFY(form->maximumWidth() > facts::size().width() && form->maximumHeight() > facts::size().height());
    QCOMPARE(allControls().size(), facts::controls().size());
}

void TestForm1Layout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("maxLength");

    const QHash<QString, QString> classes{
        {u"label"_s, u"QLabel"_s}, {u"field"_s, u"QLineEdit"_s}, {u"button"_s, u"QPushButton"_s}};
    for (const facts::Control &c : facts::controls()) {
        // A field's caption is its label's: it shows none of its own.
        QTest::newRow(qPrintable(c.name))
            << c.name << classes[c.kind] << (c.kind == u"field" ? QString() : c.caption) << c.place
            << c.maxLength;
    }
}

void TestForm1Layout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(int, maxLength);

    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className);
    QVERIFY(widget->isVisible());
    // A field may be wider, where its style or font needs more room for its
    // longest entry, but no wider than that; it keeps its place and height.
    if (auto *lineEdit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->height(), geometry.height());
        QVERIFY2(widget->width() >= geometry.width(), qPrintable(QString::number(widget->width())));
        if (widget->width() > geometry.width()) {
            widget->resize(widget->width() - 1, widget->height());
            QVERIFY2(!showsEveryEntryWhole(lineEdit), qPrintable(name + " is wider than it needs"));
        }
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        const Qt::Alignment horizontal = name == "Label2"_L1 ? Qt::AlignHCenter : Qt::AlignLeft;
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
    } else if (auto *lineEdit = qobject_cast<QLineEdit *>(widget)) {
        QVERIFY(lineEdit->text().isEmpty());
        QCOMPARE(lineEdit->maxLength(), maxLength);
        QCOMPARE(lineEdit->echoMode(), QLineEdit::Normal);
        QVERIFY(!lineEdit->isReadOnly());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), caption);
        // Enter presses the focused button, yet neither is the window's default.
        QVERIFY(!button->isDefault());
        QVERIFY(button->autoDefault());
    }
}

void TestForm1Layout::fonts()
{
    // Fonts drawn to the widths of MS Sans Serif, under the names systems give
    // them; MS Sans Serif itself only where it scales (on Windows it is a
    // bitmap font).
    QStringList sameWidths{"Microsoft Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans",
                           "Nimbus Sans L",        "Helvetica",       "Arial"};
    if (QFontDatabase::isSmoothlyScalable("MS Sans Serif"))
        sameWidths.prepend("MS Sans Serif");
    const QStringList installed = QFontDatabase::families();
    const bool anyInstalled = std::any_of(sameWidths.begin(), sameWidths.end(),
                                          [&](const QString &f) { return installed.contains(f); });
    // Where one of them is installed, at the resolution the form was drawn
    // for, every caption fits at its designed size; where a desktop forces a
    // higher one, captions may be drawn smaller, in half points.
    const bool asDesigned = anyInstalled && form->logicalDpiY() == 96;
    for (auto *widget : allControls()) {
        const QFont font = widget->font();
        const qreal points = designedPoints(widget);
        if (asDesigned || qobject_cast<QLineEdit *>(widget)) {
            QCOMPARE(font.pointSizeF(), points);
        } else {
            QVERIFY(font.pointSizeF() <= points && font.pointSizeF() >= 6);
            QCOMPARE(std::fmod(points - font.pointSizeF(), 0.5), 0.0);
        }
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
        QVERIFY(!font.strikeOut());
        QCOMPARE(font.families(), sameWidths);
        QCOMPARE(font.styleHint(), QFont::SansSerif);
        // What is drawn is one of those where there is one, not some unrelated fallback.
        const QFontInfo drawn(font);
        if (anyInstalled)
            QVERIFY2(sameWidths.contains(drawn.family()),
                     qPrintable(widget->objectName() + " is drawn in " + drawn.family()));
        QVERIFY2(drawn.styleHint() != QFont::Serif,
                 qPrintable(widget->objectName() + " is drawn in " + drawn.family()));
    }
}

// Where a scalable "MS Sans Serif" is installed (the test command gives one, a
// renamed Liberation Sans), it is the font the window is drawn in.
void TestForm1Layout::msSansSerifFirstWhereItScales()
{
    if (!QFontDatabase::isSmoothlyScalable("MS Sans Serif"))
        QSKIP("no scalable MS Sans Serif here");
    for (auto *widget : allControls()) {
        QCOMPARE(widget->font().families().value(0), "MS Sans Serif");
        QCOMPARE(QFontInfo(widget->font()).family(), "MS Sans Serif");
    }
}

// Every caption, as Qt draws it, lies whole inside its control: no glyph is cut
// on either side or at the top and bottom. Where the machine's fonts make a
// caption smaller than designed, it is the largest size, in half points, that
// does: half a point more would not lie whole.
void TestForm1Layout::captionsLieWholeInTheirControls()
{
    auto check = [this](QWidget *control, const std::function<DrawnCaption()> &draw) {
        const DrawnCaption drawn = draw();
        QVERIFY2(drawn.whole(), qPrintable(control->objectName()));
        const QFont font = control->font();
        if (font.pointSizeF() < designedPoints(control)) {
            QFont larger = font;
            larger.setPointSizeF(font.pointSizeF() + 0.5);
            control->setFont(larger);
            const bool largerFits = draw().whole();
            control->setFont(font);
            QVERIFY2(!largerFits, qPrintable(control->objectName() + " could be half a point larger"));
        }
    };
    for (auto *label : labels())
        check(label, [label] { return drawnCaption(label); });
    for (auto *button : buttons())
        check(button, [button] { return drawnCaption(button); });
    // At the test's scale factor, the logical layout is the one above.
    const qreal scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    QCOMPARE(form->devicePixelRatioF(), scale);
}

// The same, as the window shows it on the screen's pixels: no label's ink
// touches a side that would cut it (its right side, and the centred heading's
// left side too). Ink is what stands out from the label's background, dark on
// light or light on dark.
void TestForm1Layout::captionsAreDrawnWhole()
{
    for (auto *label : labels()) {
        const QImage image = label->grab().toImage();
        QCOMPARE(image.devicePixelRatio(), form->devicePixelRatioF());
        const int background = qGray(label->palette().color(label->backgroundRole()).rgb());
        auto inkInColumn = [&image, background](int x) {
            for (int y = 0; y < image.height(); ++y) {
                if (std::abs(qGray(image.pixel(x, y)) - background) > 80)
                    return true;
            }
            return false;
        };
        QVERIFY2(!inkInColumn(image.width() - 1), qPrintable(label->objectName() + " is cut on the right"));
        if (label->alignment() & Qt::AlignHCenter)
            QVERIFY2(!inkInColumn(0), qPrintable(label->objectName() + " is cut on the left"));
    }
}

// Each field shows its longest entry whole in the style and font that draw it:
// none scrolls a digit out of sight, whichever digits fill it.
void TestForm1Layout::fieldsShowTheirLongestEntryWhole()
{
    for (auto *field : fields())
        QVERIFY2(showsEveryEntryWhole(field), qPrintable(field->objectName()));
}

void TestForm1Layout::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("spoken");

    for (const facts::Control &c : facts::controls()) {
        if (c.kind == u"field")
            QTest::newRow(qPrintable(c.name)) << c.label << c.name << c.caption;
    }
}

void TestForm1Layout::labelsNameTheirFields()
{
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QString, spoken);

    auto *lineEdit = form->findChild<QLineEdit *>(field);
    QCOMPARE(form->findChild<QLabel *>(label)->buddy(), lineEdit);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(lineEdit);
    QVERIFY(accessible);
    const auto labelled = accessible->relations(QAccessible::Label);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->text(QAccessible::Name), spoken);
}

void TestForm1Layout::focusStartsInEntity()
{
    QCOMPARE(QApplication::focusWidget(), field("txtEnt"));
}

void TestForm1Layout::tabOrder()
{
    // The controls that take the focus, by their tab index.
    QList<facts::Control> stops;
    for (const facts::Control &c : facts::controls()) {
        if (c.kind != u"label")
            stops.append(c);
    }
    std::ranges::sort(stops, {}, &facts::Control::tabIndex);
    QList<QWidget *> order;
    for (const facts::Control &c : stops)
        order.append(form->findChild<QWidget *>(c.name));
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
    }
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void TestForm1Layout::resizingMovesNothing()
{
    QHash<QWidget *, QRect> before;
    for (auto *widget : allControls())
        before.insert(widget, widget->geometry());

    form->resize(900, 700);
    QTRY_COMPARE(form->size(), QSize(900, 700));
    for (auto *widget : allControls())
        QCOMPARE(widget->geometry(), before.value(widget));

    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    for (auto *widget : allControls())
        QCOMPARE(widget->geometry(), before.value(widget));
}

// On Windows' own platform: the style and the palette that the system's version
// and its app theme (light or dark) give the window and the box. The look tests
// set both in the Wine folder and say what to expect: the Vista style of Windows
// 10 draws light in a dark app theme, as Windows 10's own classic programs do.
void TestForm1Layout::look()
{
#ifndef Q_OS_WIN
    QSKIP("Windows' own platform and styles only");
#else
    const QString style = qEnvironmentVariable("NUMAREL_EXPECTED_STYLE");
    const QString scheme = qEnvironmentVariable("NUMAREL_EXPECTED_SCHEME");
    const QString palette = qEnvironmentVariable("NUMAREL_EXPECTED_PALETTE");
    if (style.isEmpty() || scheme.isEmpty() || palette.isEmpty())
        QSKIP("the look tests say which style, colour scheme and palette to expect");
    const bool dark = palette == "dark"_L1;
    auto isDark = [](const QWidget *widget) {
        return widget->palette().color(QPalette::Window).lightness() < 128;
    };

    QCOMPARE(QApplication::style()->name(), style);
    QCOMPARE(QGuiApplication::styleHints()->colorScheme(),
             scheme == "dark"_L1 ? Qt::ColorScheme::Dark : Qt::ColorScheme::Light);
    QCOMPARE(isDark(form.get()), dark);
    for (auto *field : fields())
        QCOMPARE(field->palette().color(QPalette::Base).lightness() < 128, dark);

    bool boxLooks = false;
    const auto box = boxAfter([this] { QTest::mouseClick(comprobar(), Qt::LeftButton); }, BoxCloser::Click,
                              [&](QMessageBox *shown) {
                                  boxLooks = shown->style() == QApplication::style() && isDark(shown) == dark;
                              });
    QVERIFY(box);
    QVERIFY(boxLooks);
#endif
}

QTEST_MAIN(TestForm1Layout)
#include "form1_layout_test.moc"

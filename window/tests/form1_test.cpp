// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "form1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Closes the next message box as a user would, once it is up, and keeps what it
// showed. Started for one box, it stops itself when that box is handled; as Qt's
// own message-box tests do, it looks for the box from a timer, since the box
// runs its own event loop.
class BoxCloser : public QObject
{
public:
    enum Way { Click, Enter, Space, Escape, Frame };

    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
        bool applicationModal = false;
        Qt::WindowFlags flags;
        int width = 0;
        bool messageOnOneLine = false;
    };

    // whileUp, if given, runs while the box is up, before it is closed; a box
    // already up, if given, is left to its own closer.
    void start(Way how = Click, std::function<void(QMessageBox *)> whileUp = {},
               const QMessageBox *alreadyUp = nullptr)
    {
        way = how;
        duringBox = std::move(whileUp);
        other = alreadyUp;
        timer = startTimer(0);
    }

    QList<Seen> seen;

protected:
    void timerEvent(QTimerEvent *) override
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == other)
            return;
        killTimer(timer);
        timer = 0;
        Seen s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.applicationModal = box->windowModality() == Qt::ApplicationModal;
        s.flags = box->windowFlags();
        s.width = box->width();
        // A label wraps its text only where it is too narrow for one line.
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            s.messageOnOneLine =
                QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
        const auto buttons = box->buttons();
        for (auto *button : buttons)
            s.buttons << button->text();
        if (!buttons.isEmpty())
            s.role = box->buttonRole(buttons.first());
        seen << s;
        if (duringBox)
            duringBox(box);
        switch (way) {
        case Click:
            QTest::mouseClick(buttons.value(0), Qt::LeftButton);
            break;
        case Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Space: // on Aceptar, where the box puts the focus
            QTest::keyClick(buttons.value(0), Qt::Key_Space);
            break;
        case Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Frame:
            box->windowHandle()->close();
            break;
        }
    }

private:
    int timer = 0;
    Way way = Click;
    std::function<void(QMessageBox *)> duringBox;
    const QMessageBox *other = nullptr;
};

// What a user can see of the window and its fields, and undo or redo in them.
struct WindowState {
    struct Field {
        QString text;
        int cursor;
        int selectionStart;
        QString selected;
        bool undo;
        bool redo;
        bool operator==(const Field &) const = default;
    };
    QWidget *focus;
    QList<Field> fields;
    bool operator==(const WindowState &) const = default;

    // focus is the widget that has the focus while the window is active.
    static WindowState of(const QWidget *window, const QList<QLineEdit *> &lineEdits)
    {
        WindowState state{window->focusWidget(), {}};
        for (const QLineEdit *f : lineEdits)
            state.fields.append({f->text(), f->cursorPosition(), f->selectionStart(), f->selectedText(),
                                 f->isUndoAvailable(), f->isRedoAvailable()});
        return state;
    }
};

namespace QTest {
template<> char *toString(const WindowState &state)
{
    QString text =
        QStringLiteral("focus %1").arg(state.focus ? state.focus->objectName() : QStringLiteral("none"));
    for (const auto &f : state.fields)
        text += QStringLiteral("; \"%1\" cursor %2, selected \"%3\" at %4, undo %5, redo %6")
                    .arg(f.text)
                    .arg(f.cursor)
                    .arg(f.selected)
                    .arg(f.selectionStart)
                    .arg(f.undo)
                    .arg(f.redo);
    return qstrdup(qPrintable(text));
}
} // namespace QTest

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void fonts();
    void msSansSerifFirstWhereItScales();
    void captionsFit();
    void captionsAreDrawnWhole();
    void fieldsShowTheirLongestEntryWhole();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();

    void focusStartsInEntity();
    void tabOrder();
    void editsKeepWholeCharactersAndWholeUndo_data();
    void editsKeepWholeCharactersAndWholeUndo();
    void textSetFromOutsideKeepsWholeCharacters_data();
    void textSetFromOutsideKeepsWholeCharacters();
    void enterAndEscapeInFieldsDoNothing_data();
    void enterAndEscapeInFieldsDoNothing();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();

    void check_data();
    void check();
    void windowIsAsItWasAfterTheBox_data();
    void windowIsAsItWasAfterTheBox();
    void boxClosesEveryWay_data();
    void boxClosesEveryWay();
    void boxIsModal();
    void buttonsWaitWhileTheBoxIsUp();
    void boxComesBackWhenTheWindowIsActivated();
    void thousandChecksLeaveNoTrace();
    void resizingMovesNothing();

    void ends_data();
    void ends();

    void look();

private:
    template<typename T> T *child(const char *name) const
    {
        auto *widget = form->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), name);
        return widget;
    }
    QLineEdit *field(const char *name) const { return child<QLineEdit>(name); }
    QList<QLineEdit *> fields() const
    {
        return {field("txtEnt"), field("txtOfi"), field("txtCtr"), field("txtCta")};
    }
    void fill(const QString &ent, const QString &ofi, const QString &ctr, const QString &cta);
    static int runUntilTheProgramEnds();
    QList<QWidget *> allControls() const;

    std::unique_ptr<Form1> form;
};

void TestForm1::init()
{
    // Any warning fails the test, but the offscreen platform's notes on what it
    // does not do (size hints for each box, raising and grabbing for menus).
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestForm1::cleanup()
{
    form.reset();
    // No window or box may outlive a test.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestForm1::fill(const QString &ent, const QString &ofi, const QString &ctr, const QString &cta)
{
    QTest::keyClicks(field("txtEnt"), ent);
    QTest::keyClicks(field("txtOfi"), ofi);
    QTest::keyClicks(field("txtCtr"), ctr);
    QTest::keyClicks(field("txtCta"), cta);
}

// Runs the program's event loop until it ends, and returns its exit code; 1 if it
// has not ended within five seconds. The watchdog dies with the call.
int TestForm1::runUntilTheProgramEnds()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    return QApplication::exec();
}

QList<QWidget *> TestForm1::allControls() const
{
    return form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

void TestForm1::window()
{
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral(" Cuenta bancaria"));
    QVERIFY(form->isWindow());
    // A dialog would give Enter and Escape a meaning.
    QVERIFY(!form->inherits("QDialog"));
    QCOMPARE(form->size(), QSize(296, 254));
    const auto flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // It grows, but never so small that a control is hidden.
    QCOMPARE(form->minimumSize(), QSize(296, 254));
    QVERIFY(form->maximumWidth() > 296 && form->maximumHeight() > 254);
    QCOMPARE(allControls().size(), 11);
}

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("maxLength");

    QTest::newRow("heading") << "Label2"
                             << "QLabel"
                             << "Comprobar de cuenta bancaria" << QRect(8, 8, 273, 33) << 0;
    QTest::newRow("entity label") << "Label1"
                                  << "QLabel"
                                  << "Entidad:" << QRect(16, 56, 73, 17) << 0;
    QTest::newRow("entity field") << "txtEnt"
                                  << "QLineEdit"
                                  << "" << QRect(88, 56, 57, 25) << 4;
    QTest::newRow("office label") << "Label3"
                                  << "QLabel"
                                  << "Oficina:" << QRect(16, 96, 73, 17) << 0;
    QTest::newRow("office field") << "txtOfi"
                                  << "QLineEdit"
                                  << "" << QRect(88, 96, 57, 25) << 4;
    QTest::newRow("control label") << "Label4"
                                   << "QLabel"
                                   << "Control:" << QRect(16, 136, 73, 17) << 0;
    QTest::newRow("control field") << "txtCtr"
                                   << "QLineEdit"
                                   << "" << QRect(88, 136, 25, 25) << 2;
    QTest::newRow("account label") << "Label5"
                                   << "QLabel"
                                   << "Cuenta:" << QRect(16, 176, 73, 17) << 0;
    QTest::newRow("account field") << "txtCta"
                                   << "QLineEdit"
                                   << "" << QRect(88, 176, 121, 25) << 10;
    QTest::newRow("check button") << "Command1"
                                  << "QPushButton"
                                  << "Comprobar" << QRect(24, 216, 113, 25) << 0;
    QTest::newRow("quit button") << "Command2"
                                 << "QPushButton"
                                 << "Salir" << QRect(160, 216, 113, 25) << 0;
}

void TestForm1::controls()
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
    // longest entry; it keeps its place and height.
    if (qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->height(), geometry.height());
        QVERIFY2(widget->width() >= geometry.width(), qPrintable(QString::number(widget->width())));
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        const Qt::Alignment horizontal = name == "Label2" ? Qt::AlignHCenter : Qt::AlignLeft;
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

void TestForm1::fonts()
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
    for (auto *widget : allControls()) {
        const QFont font = widget->font();
        const qreal points = widget->objectName() == "Label2" ? 13.5 : 12;
        // Where one of them is installed, every caption fits at its designed size.
        if (anyInstalled)
            QCOMPARE(font.pointSizeF(), points);
        else
            QVERIFY(font.pointSizeF() <= points && font.pointSizeF() >= 6);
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
void TestForm1::msSansSerifFirstWhereItScales()
{
    if (!QFontDatabase::isSmoothlyScalable("MS Sans Serif"))
        QSKIP("no scalable MS Sans Serif here");
    for (auto *widget : allControls()) {
        QCOMPARE(widget->font().families().value(0), "MS Sans Serif");
        QCOMPARE(QFontInfo(widget->font()).family(), "MS Sans Serif");
    }
}

// Whether one line of text in font lies whole inside box, drawn vertically
// centred as labels and buttons draw it; a pixel of slack on the right and at
// the bottom allows for the rounding of a scaled screen.
static bool captionFits(const QFont &font, const QString &text, const QRectF &box)
{
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    return metrics.horizontalAdvance(text) <= box.width() - 1 && baseline + ink.top() >= box.top() &&
        baseline + ink.bottom() <= box.bottom() + 1;
}

// Every caption is measured to lie whole inside its control: no letter is cut on either side
// or at the top and bottom. Where a machine's fonts make a caption smaller than designed,
// it is the largest size, in half points, that fits.
void TestForm1::captionsFit()
{
    struct Caption {
        QWidget *control;
        QString text;
        QRectF box;
    };
    QList<Caption> captions;
    for (auto *label : form->findChildren<QLabel *>())
        captions.append({label, label->text(), label->contentsRect()});
    for (auto *button : form->findChildren<QPushButton *>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        captions.append({button, button->text(),
                         button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button)});
    }
    for (const Caption &caption : std::as_const(captions)) {
        const QString name = caption.control->objectName();
        QFont font = caption.control->font();
        QVERIFY2(captionFits(font, caption.text, caption.box), qPrintable(name));
        const qreal designed = name == "Label2" ? 13.5 : 12;
        if (font.pointSizeF() < designed) {
            font.setPointSizeF(font.pointSizeF() + 0.5);
            QVERIFY2(!captionFits(font, caption.text, caption.box),
                     qPrintable(name + " could be half a point larger"));
        }
    }
    // At the test's scale factor, the logical layout is the one above.
    const qreal scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    QCOMPARE(form->devicePixelRatioF(), scale);
}

// The same, as drawn on the screen's pixels: no label's ink touches a side that
// would cut it (its right side, and the centred heading's left side too). Ink is
// what stands out from the label's background, dark on light or light on dark.
void TestForm1::captionsAreDrawnWhole()
{
    for (auto *label : form->findChildren<QLabel *>()) {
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

// Each field shows its longest entry whole in the style that draws it: none
// scrolls a digit out of sight, whichever digits fill it. A field scrolled to
// show its end draws its start left of where an empty field's cursor stands.
void TestForm1::fieldsShowTheirLongestEntryWhole()
{
    auto cursorLeft = [](QLineEdit *field) {
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    for (auto *field : fields()) {
        field->clear();
        field->grab();
        const int start = cursorLeft(field);
        for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
            const QString entry(field->maxLength(), QChar(digit));
            field->setText(entry);
            field->grab(); // laid out as shown, the cursor at the end
            field->setCursorPosition(0);
            QVERIFY2(cursorLeft(field) == start,
                     qPrintable(field->objectName() + " does not show " + entry + " whole"));
        }
    }
}

// On Windows' own platform: the style and the palette that the system's version
// and its app theme (light or dark) give the window and the box. The look tests
// set both in the Wine folder and say what to expect: the Vista style of Windows
// 10 draws light in a dark app theme, as Windows 10's own classic programs do.
void TestForm1::look()
{
#ifndef Q_OS_WIN
    QSKIP("Windows' own platform and styles only");
#else
    const QString style = qEnvironmentVariable("NUMAREL_EXPECTED_STYLE");
    const QString scheme = qEnvironmentVariable("NUMAREL_EXPECTED_SCHEME");
    const QString palette = qEnvironmentVariable("NUMAREL_EXPECTED_PALETTE");
    if (style.isEmpty() || scheme.isEmpty() || palette.isEmpty())
        QSKIP("the look tests say which style, colour scheme and palette to expect");
    const bool dark = palette == QLatin1StringView("dark");
    auto isDark = [](const QWidget *widget) {
        return widget->palette().color(QPalette::Window).lightness() < 128;
    };

    QCOMPARE(QApplication::style()->name(), style);
    QCOMPARE(QGuiApplication::styleHints()->colorScheme(),
             scheme == QLatin1StringView("dark") ? Qt::ColorScheme::Dark : Qt::ColorScheme::Light);
    QCOMPARE(isDark(form.get()), dark);
    for (auto *field : fields())
        QCOMPARE(field->palette().color(QPalette::Base).lightness() < 128, dark);

    BoxCloser closer;
    closer.start(BoxCloser::Click, [&](QMessageBox *box) {
        QCOMPARE(box->style(), QApplication::style());
        QCOMPARE(isDark(box), dark);
    });
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
#endif
}

void TestForm1::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("entity") << "Label1"
                            << "txtEnt"
                            << "Entidad:";
    QTest::newRow("office") << "Label3"
                            << "txtOfi"
                            << "Oficina:";
    QTest::newRow("control") << "Label4"
                             << "txtCtr"
                             << "Control:";
    QTest::newRow("account") << "Label5"
                             << "txtCta"
                             << "Cuenta:";
}

void TestForm1::labelsNameTheirFields()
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

void TestForm1::focusStartsInEntity()
{
    QCOMPARE(QApplication::focusWidget(), field("txtEnt"));
}

void TestForm1::tabOrder()
{
    const QList<QWidget *> order{field("txtEnt"),
                                 field("txtOfi"),
                                 field("txtCtr"),
                                 field("txtCta"),
                                 child<QPushButton>("Command1"),
                                 child<QPushButton>("Command2")};
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
    }
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

namespace {

// The ways text comes into a field; the last two exist where the platform has a
// selection to paste (X11).
enum Way { Keys, InputMethod, CtrlV, ShiftInsert, MenuPaste, Drop, CtrlShiftInsert, MiddleButton };

const char *wayName(Way way)
{
    static const char *const names[] = {
        "typed",   "input method",      "Ctrl+V",       "Shift+Insert", "menu's Paste",
        "dropped", "Ctrl+Shift+Insert", "middle button"};
    return names[way];
}

bool holdsHalfCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// Whatever way text comes in, a field keeps at most its maximum length, never
// half a character, and an undo history that walks back through every earlier
// state. Each row types `already`, selects, brings `incoming` in its way, types
// `then`, and presses Ctrl+Z until nothing changes: `states` is what the field
// shows after the edits and after each Ctrl+Z. For an input method, the
// selection is the range its commit replaces.
void TestForm1::editsKeepWholeCharactersAndWholeUndo_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("already");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("states");

    const QString emoji = u"\U0001F600"_s;
    auto row = [](Way way, const char *what, const char *name, const QString &already,
                  const QString &incoming, const QString &then, const QStringList &states, int selectFrom = 0,
                  int selectLength = 0) {
        QTest::addRow("%s: %s", wayName(way), what)
            << int(way) << name << already << selectFrom << selectLength << incoming << then << states;
    };

    // A paste is an undo step of its own, whether it fits or is refused.
    for (Way way : {CtrlV, ShiftInsert, MenuPaste, CtrlShiftInsert, MiddleButton}) {
        row(way, "what fits, then a key", "txtCta", "12", "3", "4", {"1234", "123", "12", ""});
        row(way, "cut inside a character: refused whole", "txtEnt", "12", "3" + emoji, "4",
            {"124", "12", ""});
        row(way, "cut between whole characters", "txtEnt", "1", "2" + emoji + "5", "",
            {"12" + emoji, "1", ""});
        row(way, "emoji with one unit left", "txtCta", "012345678", emoji, "", {"012345678", ""});
        if (way == MiddleButton) // it pastes where it clicks, leaving the selection alone
            continue;
        row(way, "emoji over a digit of a full field", "txtEnt", "1234", emoji, "", {"1234", ""}, 1, 1);
        row(way, "emoji over two digits", "txtEnt", "1234", emoji, "", {"1" + emoji + "4", "1234", ""}, 1, 2);
    }
    row(CtrlV, "long paste in entity", "txtEnt", "", "21000418450200051332", "", {"2100", ""});
    row(CtrlV, "long paste in account", "txtCta", "", "020005133299999", "", {"0200051332", ""});
    row(CtrlV, "into a part-filled field", "txtCtr", "4", "567", "", {"45", "4", ""});
    row(CtrlV, "into a full field", "txtOfi", "0418", "99", "", {"0418", ""});
    row(CtrlV, "emoji counts as two units", "txtEnt", "", "12" + emoji, "", {"12" + emoji, ""});
    row(CtrlV, "emoji fills the control field", "txtCtr", "", emoji, "", {emoji, ""});
    row(CtrlV, "accented letters count as one", "txtCtr", "", "ñáé", "", {"ñá", ""});
    // Nothing is filtered: other characters, controls included, are kept and counted.
    row(CtrlV, "tab is kept", "txtEnt", "", "12\t34", "", {"12\t3", ""});
    row(CtrlV, "newline is kept", "txtOfi", "", "04\n18", "", {"04\n1", ""});

    // Typing is one undo step until the cursor moves; each key brings one character.
    row(Keys, "fifth digit in entity", "txtEnt", "", "12345", "", {"1234", ""});
    row(Keys, "fifth digit in office", "txtOfi", "", "567890", "", {"5678", ""});
    row(Keys, "third digit in control", "txtCtr", "", "019", "", {"01", ""});
    row(Keys, "eleventh digit in account", "txtCta", "", "012345678901", "", {"0123456789", ""});
    row(Keys, "letters and blanks", "txtEnt", "", "a b.", "", {"a b.", ""});
    row(Keys, "emoji where it fits", "txtCtr", "", emoji, "", {emoji, ""});
    row(Keys, "emoji with one unit left", "txtCtr", "1", emoji, "", {"1", ""});
    row(Keys, "emoji with one unit left, then a key", "txtEnt", "12", "3" + emoji, "4", {"1234", ""});
    row(Keys, "emoji over the last digit of a full field", "txtEnt", "1234", emoji, "", {"1234", ""}, 3, 1);

    row(InputMethod, "a digit into an empty field", "txtEnt", "", "5", "", {"5", ""});
    row(InputMethod, "a commit that replaces a range", "txtEnt", "1234", "x", "", {"1x4", "1234", ""}, 1, 2);
    row(InputMethod, "emoji with one unit left", "txtCtr", "1", emoji, "", {"1", ""});
    row(InputMethod, "emoji replacing one digit of a full field", "txtEnt", "1234", emoji, "", {"1234", ""},
        2, 1);
    row(InputMethod, "cut inside a character, then a key", "txtEnt", "12", "3" + emoji, "4", {"124", ""});

    row(Drop, "what fits, then a key", "txtCta", "12", "3", "4", {"1234", ""});
    row(Drop, "emoji with one unit left", "txtCtr", "1", emoji, "", {"1", ""});
    row(Drop, "digit and emoji where the digit fits", "txtCta", "12345678", "9" + emoji, "",
        {"12345678", ""});
}

void TestForm1::editsKeepWholeCharactersAndWholeUndo()
{
    QFETCH(int, way);
    QFETCH(QString, name);
    QFETCH(QString, already);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, incoming);
    QFETCH(QString, then);
    QFETCH(QStringList, states);

    QClipboard *clipboard = QApplication::clipboard();
    if ((way == CtrlShiftInsert || way == MiddleButton) && !clipboard->supportsSelection())
        QSKIP("this platform has no selection to paste");

    QLineEdit *lineEdit = field(qPrintable(name));
    lineEdit->setFocus();
    QStringList shown;
    connect(lineEdit, &QLineEdit::textChanged, this, [&shown](const QString &text) { shown << text; });
    QTest::keyClicks(lineEdit, already);
    if (selectLength && way != InputMethod)
        lineEdit->setSelection(selectFrom, selectLength);
    const QPoint end(lineEdit->width() - 4, lineEdit->height() / 2);

    switch (Way(way)) {
    case Keys:
        // One key event for each character, as a keyboard sends them.
        for (qsizetype i = 0; i < incoming.size(); ++i) {
            const qsizetype length = incoming[i].isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, lineEdit, Qt::Key_unknown, incoming.mid(i, length),
                                Qt::NoModifier);
            i += length - 1;
        }
        break;
    case InputMethod: {
        QInputMethodEvent commit;
        const int cursor = lineEdit->cursorPosition();
        commit.setCommitString(incoming, selectLength ? selectFrom - cursor : 0, selectLength);
        QApplication::sendEvent(lineEdit, &commit);
        break;
    }
    case CtrlV:
        clipboard->setText(incoming);
        QTest::keyClick(lineEdit, Qt::Key_V, Qt::ControlModifier);
        break;
    case ShiftInsert:
        clipboard->setText(incoming);
        QTest::keyClick(lineEdit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case MenuPaste: {
        clipboard->setText(incoming);
        QContextMenuEvent request(QContextMenuEvent::Keyboard, end, lineEdit->mapToGlobal(end));
        QApplication::sendEvent(lineEdit, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().contains(QStringLiteral("Paste")))
                paste = action;
        }
        QVERIFY(paste && paste->isEnabled());
        menu->close();
        paste->trigger();
        break;
    }
    case Drop: {
        QMimeData data;
        data.setText(incoming);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lineEdit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lineEdit, &drop);
        QVERIFY(drop.isAccepted());
        break;
    }
    case CtrlShiftInsert:
        clipboard->setText(incoming, QClipboard::Selection);
        clipboard->setText(QStringLiteral("from the clipboard"));
        QTest::keyClick(lineEdit, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case MiddleButton:
        clipboard->setText(incoming, QClipboard::Selection);
        clipboard->setText(QStringLiteral("from the clipboard"));
        QTest::mouseClick(lineEdit, Qt::MiddleButton, Qt::NoModifier, end);
        break;
    }
    QTest::keyClicks(lineEdit, then);

    QStringList walked{lineEdit->text()};
    for (int presses = 0; presses < 20; ++presses) {
        QTest::keyClick(lineEdit, Qt::Key_Z, Qt::ControlModifier);
        if (lineEdit->text() == walked.last())
            break;
        walked << lineEdit->text();
    }
    QCOMPARE(walked, states);
    for (const QString &text : std::as_const(shown))
        QVERIFY2(!holdsHalfCharacter(text), "the field showed half a character");
}

// A program or an assistive technology sets the whole text: whatever of it
// would be half a character goes, and what it set starts the undo history.
void TestForm1::textSetFromOutsideKeepsWholeCharacters_data()
{
    QTest::addColumn<bool>("assistive");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("kept");

    const QString emoji = u"\U0001F600"_s;
    for (bool assistive : {false, true}) {
        const char *who = assistive ? "an assistive technology" : "a program";
        QTest::addRow("digits by %s", who) << assistive << QStringLiteral("123456") << QStringLiteral("1234");
        QTest::addRow("emoji cut at the limit by %s", who)
            << assistive << "123" + emoji << QStringLiteral("123");
        QTest::addRow("emoji that fits by %s", who) << assistive << "12" + emoji << "12" + emoji;
    }
    // Halves that come without their other half, wherever they stand. (An
    // assistive technology's text that holds one is refused whole, as the
    // validator makes Qt refuse it.)
    const QChar high(0xD83D), low(0xDE00);
    QTest::newRow("lone second half first") << false << low + QStringLiteral("12") << QStringLiteral("12");
    QTest::newRow("lone second half after a digit")
        << false << QStringLiteral("1") + low + QStringLiteral("2") << QStringLiteral("12");
    QTest::newRow("lone first half before a digit")
        << false << QStringLiteral("1") + high + QStringLiteral("2") << QStringLiteral("12");
    QTest::newRow("halves in the wrong order")
        << false << QStringLiteral("1") + low + high << QStringLiteral("1");
}

void TestForm1::textSetFromOutsideKeepsWholeCharacters()
{
    QFETCH(bool, assistive);
    QFETCH(QString, set);
    QFETCH(QString, kept);

    QLineEdit *lineEdit = field("txtEnt");
    QTest::keyClicks(lineEdit, "9");
    if (assistive) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(lineEdit);
        QVERIFY(accessible);
        accessible->setText(QAccessible::Value, set);
    } else {
        lineEdit->setText(set);
    }
    QCOMPARE(lineEdit->text(), kept);
    QVERIFY(!lineEdit->isUndoAvailable());
    // Editing goes on from there, undo and all.
    lineEdit->end(false);
    QTest::keyClick(lineEdit, Qt::Key_Backspace);
    QTest::keyClick(lineEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(lineEdit->text(), kept);
}

void TestForm1::enterAndEscapeInFieldsDoNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");

    for (const char *name : {"txtEnt", "txtOfi", "txtCtr", "txtCta", "Command1", "Command2"}) {
        if (name[0] == 't') {
            QTest::addRow("Enter in %s", name) << name << int(Qt::Key_Return);
            QTest::addRow("keypad Enter in %s", name) << name << int(Qt::Key_Enter);
        }
        QTest::addRow("Escape in %s", name) << name << int(Qt::Key_Escape);
    }
}

void TestForm1::enterAndEscapeInFieldsDoNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    fill("1234", "5678", "01", "0123456789");
    auto *widget = form->findChild<QWidget *>(name);
    widget->setFocus();
    QSignalSpy clicked1(child<QPushButton>("Command1"), &QPushButton::clicked);
    QSignalSpy clicked2(child<QPushButton>("Command2"), &QPushButton::clicked);
    BoxCloser closer; // closes a box that should not have opened
    closer.start();

    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(closer.seen.isEmpty());
    QCOMPARE(clicked1.count(), 0);
    QCOMPARE(clicked2.count(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(field("txtCta")->text(), QStringLiteral("0123456789"));
}

void TestForm1::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestForm1::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    fill("1234", "5678", "10", "0123456789");
    auto *comprobar = child<QPushButton>("Command1");
    comprobar->setFocus();
    BoxCloser closer;
    closer.start();
    QTest::keyClick(comprobar, Qt::Key(key), modifiers);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.first().text, QStringLiteral("Cuenta bancaria incorrecta: 01"));

    auto *salir = child<QPushButton>("Command2");
    salir->setFocus();
    QTimer::singleShot(0, salir,
                       [salir, key, modifiers] { QTest::keyClick(salir, Qt::Key(key), modifiers); });
    QCOMPARE(runUntilTheProgramEnds(), 0);
}

void TestForm1::check_data()
{
    QTest::addColumn<QString>("ent");
    QTest::addColumn<QString>("ofi");
    QTest::addColumn<QString>("ctr");
    QTest::addColumn<QString>("cta");
    QTest::addColumn<QString>("message");

    QTest::newRow("right code") << "1234"
                                << "5678"
                                << "01"
                                << "0123456789"
                                << "Cuenta bancaria correcta";
    QTest::newRow("wrong code") << "1234"
                                << "5678"
                                << "10"
                                << "0123456789"
                                << "Cuenta bancaria incorrecta: 01";
    QTest::newRow("letter in office") << "1234"
                                      << "56b8"
                                      << "01"
                                      << "0123456789"
                                      << "El código de la oficina debe tener 4 dígitos";
    QTest::newRow("short account") << "1234"
                                   << "5678"
                                   << "01"
                                   << "012345678"
                                   << "El número de la cuenta debe tener 10 dígitos";
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << ""
                               << "El código de la entidad debe tener 4 dígitos";
}

void TestForm1::check()
{
    QFETCH(QString, ent);
    QFETCH(QString, ofi);
    QFETCH(QString, ctr);
    QFETCH(QString, cta);
    QFETCH(QString, message);

    fill(ent, ofi, ctr, cta);
    auto *comprobar = child<QPushButton>("Command1");
    comprobar->setFocus();
    const WindowState before = WindowState::of(form.get(), fields());

    // A second click gives the same message again.
    for (int click = 1; click <= 2; ++click) {
        BoxCloser closer;
        closer.start();
        QTest::mouseClick(comprobar, Qt::LeftButton);
        QCOMPARE(closer.seen.size(), 1);
        const auto &box = closer.seen.first();
        QCOMPARE(box.title, QStringLiteral("Numarel"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("Aceptar")});
        QCOMPARE(box.role, QMessageBox::AcceptRole);
        QVERIFY(box.messageOnOneLine);
        QCOMPARE(WindowState::of(form.get(), fields()), before);
    }
}

// Closing the box returns to the window as it was: the texts, where each cursor
// and selection was, what can be undone and redone, and where the focus was.
void TestForm1::windowIsAsItWasAfterTheBox_data()
{
    QTest::addColumn<bool>("assistive");

    QTest::newRow("Space on Comprobar") << false;
    // A screen reader's press leaves the focus, and so a selection, in a field.
    QTest::newRow("press by an assistive technology") << true;
}

void TestForm1::windowIsAsItWasAfterTheBox()
{
    QFETCH(bool, assistive);

    fill("2100", "0418", "45", "0200051332");
    // Something to redo in one field, a cursor inside another, a selection in a third.
    QTest::keyClick(field("txtCta"), Qt::Key_Backspace);
    QTest::keyClick(field("txtCta"), Qt::Key_Z, Qt::ControlModifier);
    field("txtEnt")->setCursorPosition(2);
    auto *comprobar = child<QPushButton>("Command1");
    if (assistive) {
        field("txtOfi")->setFocus();
        field("txtOfi")->setSelection(1, 2);
    } else {
        comprobar->setFocus();
        field("txtOfi")->setCursorPosition(1);
    }
    const WindowState before = WindowState::of(form.get(), fields());
    QVERIFY(before.fields[3].redo);

    BoxCloser closer;
    closer.start();
    if (assistive) {
        QAccessible::queryAccessibleInterface(comprobar)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(closer.seen.size(), 1);
    } else {
        QTest::keyClick(comprobar, Qt::Key_Space);
        QCOMPARE(closer.seen.size(), 1);
    }
    QCOMPARE(WindowState::of(form.get(), fields()), before);
    if (assistive)
        QCOMPARE(field("txtOfi")->selectedText(), QStringLiteral("41"));
}

void TestForm1::boxClosesEveryWay_data()
{
    QTest::addColumn<int>("way");

    QTest::newRow("Aceptar clicked") << int(BoxCloser::Click);
    QTest::newRow("Enter") << int(BoxCloser::Enter);
    QTest::newRow("Space") << int(BoxCloser::Space);
    QTest::newRow("Escape") << int(BoxCloser::Escape);
    QTest::newRow("close control of the frame") << int(BoxCloser::Frame);
}

void TestForm1::boxClosesEveryWay()
{
    QFETCH(int, way);

    fill("1234", "5678", "01", "0123456789");
    auto *comprobar = child<QPushButton>("Command1");
    comprobar->setFocus();
    const WindowState before = WindowState::of(form.get(), fields());
    BoxCloser closer;
    closer.start(BoxCloser::Way(way));
    QTest::keyClick(comprobar, Qt::Key_Space);

    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.first().text, QStringLiteral("Cuenta bancaria correcta"));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{form.get()});
    QCOMPARE(WindowState::of(form.get(), fields()), before);
    QVERIFY(form->isVisible());
}

// Modal to the program, and a frame that offers closing only.
void TestForm1::boxIsModal()
{
    BoxCloser closer;
    closer.start();
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    const auto &box = closer.seen.first();
    QVERIFY(box.applicationModal);
    // Customised, or X11 window managers give the frame every control they have.
    QVERIFY(box.flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(box.flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(box.flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!box.flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!box.flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Where Qt draws the frame, it centres the caption between buttons it always
    // draws: a box as wide as the window shows the caption whole.
    QVERIFY(box.width >= form->width());
}

// An assistive technology's press reaches a button past the box's modality;
// while the box is up, neither button does anything.
void TestForm1::buttonsWaitWhileTheBoxIsUp()
{
    fill("1234", "5678", "01", "0123456789");
    auto press = [](QWidget *button) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    BoxCloser second; // a second box, should one open
    QMessageBox *stillUp = nullptr;
    BoxCloser closer;
    closer.start(BoxCloser::Click, [&](QMessageBox *box) {
        second.start(BoxCloser::Click, {}, box);
        press(child<QPushButton>("Command1"));
        press(child<QPushButton>("Command2"));
        // The press is animated; give it time to land. Salir would end this loop too.
        QEventLoop wait;
        QTimer::singleShot(300, &wait, [&wait] { wait.exit(42); });
        QCOMPARE(wait.exec(), 42);
        stillUp = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QCOMPARE(stillUp, box);
    });
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(closer.seen.size(), 1);
    QVERIFY(stillUp);
    QVERIFY(second.seen.isEmpty());
    QVERIFY(form->isVisible());
}

// Where a compositor lets the window be activated while its box is up (KWin on
// Wayland, after the box is minimised), the box comes back in front of it and
// takes the keyboard; switching to another program leaves it there.
void TestForm1::boxComesBackWhenTheWindowIsActivated()
{
    // Another program's window, which the user switches to and from.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    // Qt tells a widget that it was stacked anew (raised) with a ZOrderChange.
    struct Raises : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::ZOrderChange;
            return false;
        }
    } raises;

    BoxCloser closer;
    closer.start(BoxCloser::Click, [&](QMessageBox *box) {
        QTRY_VERIFY(box->isActiveWindow());
        box->installEventFilter(&raises);
        box->showMinimized();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(box->isMinimized());
        QCOMPARE(raises.count, 0);

        form->activateWindow();
        QTRY_VERIFY(box->isActiveWindow());
        QVERIFY(!box->isMinimized());
        QCOMPARE(raises.count, 1);

        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        // Whatever the switch set off has been handled once a later event is.
        bool handled = false;
        QTimer::singleShot(0, &other, [&handled] { handled = true; });
        QTRY_VERIFY(handled);
        QVERIFY(other.isActiveWindow());
        QVERIFY(!box->isMinimized());
        QCOMPARE(raises.count, 1);
    });
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(closer.seen.size(), 1);
}

void TestForm1::thousandChecksLeaveNoTrace()
{
    fill("2100", "0418", "99", "0200051332");
    const auto childrenBefore = form->findChildren<QObject *>().size();

    QString last;
    for (int i = 0; i < 1000; ++i) {
        BoxCloser closer;
        closer.start();
        QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(closer.seen.size(), 1);
        last = closer.seen.first().text;
    }

    QCOMPARE(last, QStringLiteral("Cuenta bancaria incorrecta: 45"));
    QCOMPARE(form->findChildren<QObject *>().size(), childrenBefore);
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{form.get()});
    QCOMPARE(field("txtCtr")->text(), QStringLiteral("99"));
}

void TestForm1::resizingMovesNothing()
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

void TestForm1::ends_data()
{
    QTest::addColumn<bool>("salir");

    QTest::newRow("Salir clicked") << true;
    QTest::newRow("window closed") << false;
}

void TestForm1::ends()
{
    QFETCH(bool, salir);

    // Unchecked text does not hold the program back.
    fill("12", "", "x", "");
    auto *form1 = form.get();
    QTimer::singleShot(0, form1, [this, form1, salir] {
        if (salir)
            QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
        else
            form1->close();
    });
    QCOMPARE(runUntilTheProgramEnds(), 0);
}

QTEST_MAIN(TestForm1)
#include "form1_test.moc"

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
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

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
    void captionsFit();
    void captionsAreDrawnWhole();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();

    void focusStartsInEntity();
    void tabOrder();
    void typingStopsAtMaxLength_data();
    void typingStopsAtMaxLength();
    void pastingStopsAtMaxLength_data();
    void pastingStopsAtMaxLength();
    void undoRestoresWhatAnEditCut_data();
    void undoRestoresWhatAnEditCut();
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
    void thousandChecksLeaveNoTrace();
    void resizingMovesNothing();

    void ends_data();
    void ends();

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
    QVERIFY(form->minimumSize() != form->maximumSize());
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
    QCOMPARE(widget->geometry(), geometry);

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
    // Fonts drawn to the widths of MS Sans Serif, under the names systems give them.
    const QStringList sameWidths{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                 "Nimbus Sans",   "Nimbus Sans L",        "Helvetica",       "Arial"};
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

// Every caption is measured to lie whole inside its control: no letter is cut on either side
// or at the top and bottom.
void TestForm1::captionsFit()
{
    for (auto *label : form->findChildren<QLabel *>()) {
        const QFontMetricsF metrics(label->font(), label);
        const QRectF box = label->contentsRect();
        const QRectF ink = metrics.tightBoundingRect(label->text());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= box.width(), qPrintable(label->objectName()));
        // Vertically centred as QLabel draws a single line.
        const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        QVERIFY2(baseline + ink.top() >= box.top(), qPrintable(label->objectName()));
        QVERIFY2(baseline + ink.bottom() <= box.bottom() + 1, qPrintable(label->objectName()));
    }
    for (auto *button : form->findChildren<QPushButton *>()) {
        const QFontMetricsF metrics(button->font(), button);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(metrics.horizontalAdvance(button->text()) <= inside.width(),
                 qPrintable(button->objectName()));
        QVERIFY2(metrics.height() <= inside.height(), qPrintable(button->objectName()));
    }
    // At the test's scale factor, the logical layout is the one above.
    const qreal scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    QCOMPARE(form->devicePixelRatioF(), scale);
}

// The same, as drawn on the screen's pixels: no label's ink touches a side that
// would cut it (its right side, and the centred heading's left side too).
void TestForm1::captionsAreDrawnWhole()
{
    for (auto *label : form->findChildren<QLabel *>()) {
        const QImage image = label->grab().toImage();
        QCOMPARE(image.devicePixelRatio(), form->devicePixelRatioF());
        auto inkInColumn = [&image](int x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 160)
                    return true;
            }
            return false;
        };
        QVERIFY2(!inkInColumn(image.width() - 1), qPrintable(label->objectName() + " is cut on the right"));
        if (label->alignment() & Qt::AlignHCenter)
            QVERIFY2(!inkInColumn(0), qPrintable(label->objectName() + " is cut on the left"));
    }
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

void TestForm1::typingStopsAtMaxLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("fifth digit in entity") << "txtEnt"
                                           << "12345"
                                           << "1234";
    QTest::newRow("fifth digit in office") << "txtOfi"
                                           << "567890"
                                           << "5678";
    QTest::newRow("third digit in control") << "txtCtr"
                                            << "019"
                                            << "01";
    QTest::newRow("eleventh digit in account") << "txtCta"
                                               << "012345678901"
                                               << "0123456789";
    QTest::newRow("letters and blanks are typed") << "txtEnt"
                                                  << "a b."
                                                  << "a b.";
}

void TestForm1::typingStopsAtMaxLength()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    QLineEdit *lineEdit = field(qPrintable(name));
    QTest::keyClicks(lineEdit, typed);
    QCOMPARE(lineEdit->text(), kept);
}

void TestForm1::pastingStopsAtMaxLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("already");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("kept");

    QTest::newRow("long paste in entity") << "txtEnt"
                                          << ""
                                          << "21000418450200051332"
                                          << "2100";
    QTest::newRow("long paste in account") << "txtCta"
                                           << ""
                                           << "020005133299999"
                                           << "0200051332";
    QTest::newRow("paste into a part-filled field") << "txtCtr"
                                                    << "4"
                                                    << "567"
                                                    << "45";
    QTest::newRow("paste into a full field") << "txtOfi"
                                             << "0418"
                                             << "99"
                                             << "0418";
    QTest::newRow("emoji counts as two units") << "txtEnt"
                                               << "" << u"12\U0001F600"_qs << u"12\U0001F600"_qs;
    QTest::newRow("emoji fills the control field") << "txtCtr"
                                                   << "" << u"\U0001F600"_qs << u"\U0001F600"_qs;
    QTest::newRow("accented letters count as one") << "txtCtr"
                                                   << ""
                                                   << "ñáé"
                                                   << "ñá";
    QTest::newRow("emoji cut at the limit is dropped whole") << "txtEnt"
                                                             << "" << u"123\U0001F600"_qs << "123";
    QTest::newRow("emoji after a full field") << "txtCta"
                                              << "012345678" << u"\U0001F600"_qs << "012345678";
    // Nothing is filtered: other characters, controls included, are kept and counted.
    QTest::newRow("tab is kept") << "txtEnt"
                                 << ""
                                 << "12\t34"
                                 << "12\t3";
    QTest::newRow("newline is kept") << "txtOfi"
                                     << ""
                                     << "04\n18"
                                     << "04\n1";
}

void TestForm1::pastingStopsAtMaxLength()
{
    QFETCH(QString, name);
    QFETCH(QString, already);
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);

    QLineEdit *lineEdit = field(qPrintable(name));
    QTest::keyClicks(lineEdit, already);
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(lineEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(lineEdit->text(), kept);
}

namespace {
enum Edit { PasteKey, MenuPaste, TypedKey, InputMethod, Drop };
}

void TestForm1::undoRestoresWhatAnEditCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("afterUndo");

    const QString emoji = u"\U0001F600"_qs;
    QTest::newRow("emoji pasted over a digit of a full field")
        << "txtEnt"
        << "1234" << 1 << 1 << int(PasteKey) << emoji << "134"
        << "1234";
    QTest::newRow("emoji pasted with one unit left") << "txtCtr"
                                                     << "1" << 0 << 0 << int(PasteKey) << emoji << "1"
                                                     << "";
    QTest::newRow("digit and emoji pasted where the digit fits")
        << "txtEnt"
        << "12" << 0 << 0 << int(PasteKey) << "3" + emoji << "123"
        << "12";
    QTest::newRow("emoji pasted from the context menu")
        << "txtEnt"
        << "1234" << 1 << 1 << int(MenuPaste) << emoji << "134"
        << "1234";
    QTest::newRow("digit and emoji pasted from the context menu")
        << "txtOfi"
        << "12" << 0 << 0 << int(MenuPaste) << "3" + emoji << "123"
        << "12";
    QTest::newRow("emoji typed with one unit left") << "txtCtr"
                                                    << "1" << 0 << 0 << int(TypedKey) << emoji << "1"
                                                    << "";
    QTest::newRow("emoji typed over a digit of a full field")
        << "txtEnt"
        << "1234" << 3 << 1 << int(TypedKey) << emoji << "123"
        << "1234";
    QTest::newRow("emoji from an input method with one unit left")
        << "txtCtr"
        << "1" << 0 << 0 << int(InputMethod) << emoji << "1"
        << "";
    QTest::newRow("emoji dropped with one unit left") << "txtCtr"
                                                      << "1" << 0 << 0 << int(Drop) << emoji << "1"
                                                      << "";
    QTest::newRow("digit and emoji dropped where the digit fits")
        << "txtCta"
        << "12345678" << 0 << 0 << int(Drop) << "9" + emoji << "123456789"
        << "12345678";
    // What fits whole is the field's own business, with its own undo.
    QTest::newRow("emoji pasted where it fits") << "txtCtr"
                                                << "" << 0 << 0 << int(PasteKey) << emoji << emoji << "";
    QTest::newRow("long paste cut between digits") << "txtOfi"
                                                   << "1" << 0 << 0 << int(PasteKey) << "23456"
                                                   << "1234"
                                                   << "1";
}

// An edit that does not fit leaves no half character, and one Ctrl+Z undoes it.
void TestForm1::undoRestoresWhatAnEditCut()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(int, edit);
    QFETCH(QString, incoming);
    QFETCH(QString, after);
    QFETCH(QString, afterUndo);

    QLineEdit *lineEdit = field(qPrintable(name));
    lineEdit->setFocus();
    QTest::keyClicks(lineEdit, typed);
    if (selectLength)
        lineEdit->setSelection(selectFrom, selectLength);

    switch (Edit(edit)) {
    case PasteKey:
        QApplication::clipboard()->setText(incoming);
        QTest::keyClick(lineEdit, Qt::Key_V, Qt::ControlModifier);
        break;
    case MenuPaste: {
        QApplication::clipboard()->setText(incoming);
        const QPoint at(4, lineEdit->height() / 2);
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, lineEdit->mapToGlobal(at));
        QApplication::sendEvent(lineEdit, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The menu's fifth entry, after Undo, Redo, a separator, Cut and Copy.
        QAction *paste = menu->actions().value(5);
        QVERIFY(paste && paste->isEnabled());
        QVERIFY(paste->text().contains(QStringLiteral("Paste")));
        menu->close();
        paste->trigger();
        break;
    }
    case TypedKey:
        QTest::sendKeyEvent(QTest::Click, lineEdit, Qt::Key_unknown, incoming, Qt::NoModifier);
        break;
    case InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(incoming);
        QApplication::sendEvent(lineEdit, &commit);
        break;
    }
    case Drop: {
        QMimeData data;
        data.setText(incoming);
        const QPointF end(lineEdit->width() - 4, lineEdit->height() / 2.0);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lineEdit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lineEdit, &drop);
        QVERIFY(drop.isAccepted());
        break;
    }
    }
    QCOMPARE(lineEdit->text(), after);

    QTest::keyClick(lineEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(lineEdit->text(), afterUndo);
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

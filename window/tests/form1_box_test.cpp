// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Comprobar and the message box it opens: what it says, how it looks and
// closes, that it is modal, and that the window is as it was once it is gone.

#include "facts.h"
#include "support.h"

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestForm1Box : public Form1Test
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void keysPressComprobar_data();
    void keysPressComprobar();
    void windowIsAsItWasAfterTheBox_data();
    void windowIsAsItWasAfterTheBox();
    void boxClosesEveryWay_data();
    void boxClosesEveryWay();
    void boxIsModal();
    void buttonsWaitWhileTheBoxIsUp();
    void boxComesBackWhenTheWindowIsActivated();
    void thousandChecksLeaveNoTrace();

private:
    std::function<void()> click(QWidget *widget)
    {
        return [widget] { QTest::mouseClick(widget, Qt::LeftButton); };
    }
};

void TestForm1Box::check_data()
{
    QTest::addColumn<QString>("ent");
    QTest::addColumn<QString>("ofi");
    QTest::addColumn<QString>("ctr");
    QTest::addColumn<QString>("cta");
    QTest::addColumn<QString>("message");

    for (const facts::Check &c : facts::checks())
        QTest::newRow(qPrintable(c.id)) << c.code[0] << c.code[1] << c.code[2] << c.code[3] << c.says;
}

void TestForm1Box::check()
{
    QFETCH(QString, ent);
    QFETCH(QString, ofi);
    QFETCH(QString, ctr);
    QFETCH(QString, cta);
    QFETCH(QString, message);

    fill(ent, ofi, ctr, cta);
    comprobar()->setFocus();
    const WindowState before = WindowState::of(form.get(), fields());

    // A second click gives the same message again.
    for (int click = 1; click <= 2; ++click) {
        const auto box = boxAfter(this->click(comprobar()));
        QVERIFY(box);
        QCOMPARE(box->title, facts::boxTitle());
        QCOMPARE(box->text, message);
        QCOMPARE(box->icon, QMessageBox::NoIcon);
        QCOMPARE(box->buttons, QStringList{facts::boxButton()});
        QCOMPARE(box->role, QMessageBox::AcceptRole);
        QVERIFY(box->messageOnOneLine);
        QCOMPARE(WindowState::of(form.get(), fields()), before);
    }
}

// Enter presses the focused button as Space does, though neither button is the
// window's default.
void TestForm1Box::keysPressComprobar_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
}

void TestForm1Box::keysPressComprobar()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    const facts::Check wrong = facts::check(u"wrong"_s);
    fill(wrong.code[0], wrong.code[1], wrong.code[2], wrong.code[3]);
    comprobar()->setFocus();
    const auto box = boxAfter([&] { QTest::keyClick(comprobar(), Qt::Key(key), modifiers); });
    QVERIFY(box);
    QCOMPARE(box->text, wrong.says);
}

// Closing the box returns to the window as it was: the texts, where each cursor
// and selection was, what can be undone and redone, and where the focus was.
void TestForm1Box::windowIsAsItWasAfterTheBox_data()
{
    QTest::addColumn<bool>("assistive");

    QTest::newRow("Space on Comprobar") << false;
    // A screen reader's press leaves the focus, and so a selection, in a field.
    QTest::newRow("press by an assistive technology") << true;
}

void TestForm1Box::windowIsAsItWasAfterTheBox()
{
    QFETCH(bool, assistive);

    fill("2100", "0418", "45", "0200051332");
    // Something to redo in one field, a cursor inside another, a selection in a third.
    QTest::keyClick(field("txtCta"), Qt::Key_Backspace);
    QTest::keyClick(field("txtCta"), Qt::Key_Z, Qt::ControlModifier);
    field("txtEnt")->setCursorPosition(2);
    if (assistive) {
        field("txtOfi")->setFocus();
        field("txtOfi")->setSelection(1, 2);
    } else {
        comprobar()->setFocus();
        field("txtOfi")->setCursorPosition(1);
    }
    const WindowState before = WindowState::of(form.get(), fields());
    QVERIFY(before.fields[3].redo);

    const auto box = boxAfter([this, assistive] {
        if (assistive)
            QAccessible::queryAccessibleInterface(comprobar())
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        else
            QTest::keyClick(comprobar(), Qt::Key_Space);
    });
    QVERIFY(box);
    QCOMPARE(WindowState::of(form.get(), fields()), before);
    if (assistive)
        QCOMPARE(field("txtOfi")->selectedText(), u"41"_s);
}

void TestForm1Box::boxClosesEveryWay_data()
{
    QTest::addColumn<int>("way");

    QTest::newRow("Aceptar clicked") << int(BoxCloser::Click);
    QTest::newRow("Enter") << int(BoxCloser::Enter);
    QTest::newRow("Space") << int(BoxCloser::Space);
    QTest::newRow("Escape") << int(BoxCloser::Escape);
    QTest::newRow("close control of the frame") << int(BoxCloser::Frame);
}

void TestForm1Box::boxClosesEveryWay()
{
    QFETCH(int, way);

    const facts::Check right = facts::check(u"right"_s);
    fill(right.code[0], right.code[1], right.code[2], right.code[3]);
    comprobar()->setFocus();
    const WindowState before = WindowState::of(form.get(), fields());
    const auto box = boxAfter([this] { QTest::keyClick(comprobar(), Qt::Key_Space); }, BoxCloser::Way(way));

    QVERIFY(box);
    QCOMPARE(box->text, right.says);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{form.get()});
    QCOMPARE(WindowState::of(form.get(), fields()), before);
    QVERIFY(form->isVisible());
}

// Modal to the program, and a frame that offers closing only.
void TestForm1Box::boxIsModal()
{
    const auto box = boxAfter(click(comprobar()));
    QVERIFY(box);
    QVERIFY(box->applicationModal);
    // Customised, or X11 window managers give the frame every control they have.
    QVERIFY(box->flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(box->flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(box->flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!box->flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!box->flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Where Qt draws the frame, it centres the caption between buttons it always
    // draws: a box as wide as the window shows the caption whole.
    QVERIFY(box->width >= form->width());
}

// An assistive technology's press reaches a button past the box's modality;
// while the box is up, neither button does anything.
void TestForm1Box::buttonsWaitWhileTheBoxIsUp()
{
    fill("1234", "5678", "01", "0123456789");
    auto press = [](QWidget *button) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    BoxCloser second; // a second box, should one open
    QMessageBox *stillUp = nullptr;
    const auto box = boxAfter(click(comprobar()), BoxCloser::Click, [&](QMessageBox *shown) {
        second.start(BoxCloser::Click, {}, shown);
        press(comprobar());
        press(salir());
        // The press is animated; give it time to land. Salir would end this loop too.
        QEventLoop wait;
        QTimer::singleShot(300, &wait, [&wait] { wait.exit(42); });
        QCOMPARE(wait.exec(), 42);
        stillUp = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QCOMPARE(stillUp, shown);
    });

    QVERIFY(box);
    QVERIFY(stillUp);
    QVERIFY(second.seen.isEmpty());
    QVERIFY(form->isVisible());
}

// Where a compositor lets the window be activated while its box is up (KWin on
// Wayland, after the box is minimised), the box comes back in front of it and
// takes the keyboard; switching to another program leaves it there.
void TestForm1Box::boxComesBackWhenTheWindowIsActivated()
{
    // Another program's window, which the user switches to and from.
    QWidget other;
    other.setWindowTitle(u"another program"_s);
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

    bool cameBack = false;
    const auto box = boxAfter(click(comprobar()), BoxCloser::Click, [&](QMessageBox *shown) {
        QTRY_VERIFY(shown->isActiveWindow());
        shown->installEventFilter(&raises);
        shown->showMinimized();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(shown->isMinimized());
        QCOMPARE(raises.count, 0);

        form->activateWindow();
        QTRY_VERIFY(shown->isActiveWindow());
        QVERIFY(!shown->isMinimized());
        QCOMPARE(raises.count, 1);

        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        // Whatever the switch set off has been handled once a later event is.
        bool handled = false;
        QTimer::singleShot(0, &other, [&handled] { handled = true; });
        QTRY_VERIFY(handled);
        QVERIFY(other.isActiveWindow());
        QVERIFY(!shown->isMinimized());
        QCOMPARE(raises.count, 1);
        cameBack = true;
    });

    QVERIFY(box);
    QVERIFY(cameBack);
}

void TestForm1Box::thousandChecksLeaveNoTrace()
{
    fill("2100", "0418", "99", "0200051332");
    const auto childrenBefore = form->findChildren<QObject *>().size();

    QString last;
    for (int i = 0; i < 1000; ++i) {
        const auto box = boxAfter(click(comprobar()));
        QVERIFY(box);
        last = box->text;
    }

    QCOMPARE(last, u"Cuenta bancaria incorrecta: 45"_s);
    QCOMPARE(form->findChildren<QObject *>().size(), childrenBefore);
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{form.get()});
    QCOMPARE(field("txtCtr")->text(), u"99"_s);
}

QTEST_MAIN(TestForm1Box)
#include "form1_box_test.moc"

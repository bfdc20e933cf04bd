// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Typing, pasting, dropping and undoing in the fields: at most their maximum
// length, never half a character, every undo step kept; and keys that must do
// nothing.

#include "support.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestForm1Edits : public Form1Test
{
    Q_OBJECT

private slots:
    void editsKeepWholeCharactersAndWholeUndo_data();
    void editsKeepWholeCharactersAndWholeUndo();
    void textSetFromOutsideKeepsWholeCharacters_data();
    void textSetFromOutsideKeepsWholeCharacters();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
};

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
void TestForm1Edits::editsKeepWholeCharactersAndWholeUndo_data()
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

void TestForm1Edits::editsKeepWholeCharactersAndWholeUndo()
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
void TestForm1Edits::textSetFromOutsideKeepsWholeCharacters_data()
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

void TestForm1Edits::textSetFromOutsideKeepsWholeCharacters()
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

void TestForm1Edits::enterAndEscapeDoNothing_data()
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

void TestForm1Edits::enterAndEscapeDoNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    fill("1234", "5678", "01", "0123456789");
    auto *widget = form->findChild<QWidget *>(name);
    widget->setFocus();
    QSignalSpy clicked1(comprobar(), &QPushButton::clicked);
    QSignalSpy clicked2(salir(), &QPushButton::clicked);
    BoxCloser closer; // closes a box that should not have opened
    closer.start();

    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(closer.seen.isEmpty());
    QCOMPARE(clicked1.count(), 0);
    QCOMPARE(clicked2.count(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(field("txtCta")->text(), QStringLiteral("0123456789"));
}

QTEST_MAIN(TestForm1Edits)
#include "form1_edits_test.moc"

// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The program's end: Salir, however it is pressed, and closing the window end
// it at once, with whatever is typed left unchecked.

#include "support.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestForm1End : public Form1Test
{
    Q_OBJECT

private slots:
    void ends_data();
    void ends();
};

enum How { SalirClicked, SalirKey, WindowClosed };

void TestForm1End::ends_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Salir clicked") << int(SalirClicked) << 0 << Qt::KeyboardModifiers();
    // Enter presses the focused button as Space does.
    QTest::newRow("Enter on Salir") << int(SalirKey) << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter on Salir")
        << int(SalirKey) << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Space on Salir") << int(SalirKey) << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("window closed") << int(WindowClosed) << 0 << Qt::KeyboardModifiers();
}

void TestForm1End::ends()
{
    QFETCH(int, how);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // Unchecked text does not hold the program back.
    fill("12", "", "x", "");
    salir()->setFocus();
    QTimer::singleShot(0, form.get(), [this, how, key, modifiers] {
        switch (How(how)) {
        case SalirClicked:
            QTest::mouseClick(salir(), Qt::LeftButton);
            break;
        case SalirKey:
            QTest::keyClick(salir(), Qt::Key(key), modifiers);
            break;
        case WindowClosed:
            form->close();
            break;
        }
    });
    QCOMPARE(runUntilTheProgramEnds(), 0);
}

QTEST_MAIN(TestForm1End)
#include "form1_end_test.moc"

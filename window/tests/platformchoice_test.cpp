// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Which window system the program asks Qt for, session by session.

#include "platformchoice.h"

#include <QtTest>

// Checks a decision and its input apart. One test hands hand-built Environment values to the free
// function chosenPlatforms() and compares the platform list it returns, so the variables of the
// session running the test do not enter into it. The other sets real process variables and
// compares what Environment::current() makes of them. Qt Test runs each test slot once per row of
// the slot with the same name plus _data, and every QFETCH name and type must match a column
// there.
class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void chosenPlatforms_data();
    void chosenPlatforms();
    void environmentIsRead_data();
    void environmentIsRead();
};

void TestPlatformChoice::chosenPlatforms_data()
{
    QTest::addColumn<bool>("platformSet");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("desktops");
    QTest::addColumn<bool>("xDisplay");
    // A bare literal streamed into a row is stored as a QString, as this column needs; the
    // QByteArray columns need their explicit constructor, because Qt Test checks the types at run
    // time.
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QByteArray>("chosen");

    // Xwayland first, Wayland where it does not answer; empty: Qt's own choice.
    const QByteArray xwayland = "xcb;wayland";
    QTest::newRow("GNOME on Wayland, Qt 6.4")
        << false << QByteArray("wayland") << QByteArray("GNOME") << true << "6.4.2" << xwayland;
    QTest::newRow("Ubuntu's GNOME") << false << QByteArray("wayland") << QByteArray("ubuntu:GNOME") << true
                                    << "6.4.2" << xwayland;
    QTest::newRow("GNOME Classic") << false << QByteArray("wayland") << QByteArray("GNOME-Classic:GNOME")
                                   << true << "6.4.2" << xwayland;
    // Only a whole entry between colons counts: "GNOME-Classic:GNOME" above matches by its second
    // entry, while this name merely contains the word.
    QTest::newRow("GNOME only inside another desktop's name")
        << false << QByteArray("wayland") << QByteArray("GNOME-Classic") << true << "6.4.2" << QByteArray();
    QTest::newRow("GNOME on Wayland, last Qt without modal dialogs")
        << false << QByteArray("wayland") << QByteArray("GNOME") << true << "6.7.3" << xwayland;
    // The boundary: 6.7.3 still gets the list, 6.8.0 no longer does.
    QTest::newRow("GNOME on Wayland, the first Qt with modal dialogs")
        << false << QByteArray("wayland") << QByteArray("GNOME") << true << "6.8.0" << QByteArray();
    QTest::newRow("GNOME on Wayland, Qt 6.8")
        << false << QByteArray("wayland") << QByteArray("GNOME") << true << "6.8.2" << QByteArray();
    // Versions must compare number by number: as text, "6.11.0" would sort before "6.8.0" and get
    // the list.
    QTest::newRow("GNOME on Wayland, a later Qt")
        << false << QByteArray("wayland") << QByteArray("GNOME") << true << "6.11.0" << QByteArray();
    // From here to the X11 and user-named rows, one input at a time differs from the first row,
    // and each alone is enough to leave the choice to Qt.
    QTest::newRow("GNOME on Wayland without Xwayland")
        << false << QByteArray("wayland") << QByteArray("GNOME") << false << "6.4.2" << QByteArray();
    QTest::newRow("GNOME on X11") << false << QByteArray("x11") << QByteArray("GNOME") << true << "6.4.2"
                                  << QByteArray();
    QTest::newRow("a platform the user names on GNOME")
        << true << QByteArray("wayland") << QByteArray("GNOME") << true << "6.4.2" << QByteArray();
    QTest::newRow("KDE Plasma on Wayland")
        << false << QByteArray("wayland") << QByteArray("KDE") << true << "6.4.2" << QByteArray();
    QTest::newRow("sway") << false << QByteArray("wayland") << QByteArray("sway") << true << "6.4.2"
                          << QByteArray();
    QTest::newRow("no desktop named")
        << false << QByteArray("wayland") << QByteArray() << true << "6.4.2" << QByteArray();
    QTest::newRow("no session type") << false << QByteArray() << QByteArray("GNOME") << true << "6.4.2"
                                     << QByteArray();
}

void TestPlatformChoice::chosenPlatforms()
{
    QFETCH(bool, platformSet);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, desktops);
    QFETCH(bool, xDisplay);
    QFETCH(QString, qt);
    QFETCH(QByteArray, chosen);

    // The leading :: is needed because the slot of the same name hides the free function. The
    // values go in by position; type and desktops are both QByteArray, so swapping them would
    // still compile.
    QCOMPARE(::chosenPlatforms({platformSet, type, desktops, xDisplay, QVersionNumber::fromString(qt)}),
             chosen);
}

void TestPlatformChoice::environmentIsRead_data()
{
    // The variables set ("NAME=value"); the others are unset.
    QTest::addColumn<QByteArrayList>("environment");
    QTest::addColumn<bool>("platformSet");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("desktops");
    QTest::addColumn<bool>("xDisplay");

    QTest::newRow("Ubuntu's GNOME on Wayland, with Xwayland")
        << QByteArrayList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=ubuntu:GNOME", "DISPLAY=:0"}
        << false << QByteArray("wayland") << QByteArray("ubuntu:GNOME") << true;
    QTest::newRow("GNOME on Wayland, without Xwayland")
        << QByteArrayList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME"} << false
        << QByteArray("wayland") << QByteArray("GNOME") << false;
    // Set but empty counts as no display, so testing only that DISPLAY exists would fail here.
    QTest::newRow("DISPLAY set to nothing") << QByteArrayList{"XDG_SESSION_TYPE=wayland", "DISPLAY="} << false
                                            << QByteArray("wayland") << QByteArray() << false;
    QTest::newRow("a platform the user names")
        << QByteArrayList{"QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << true
        << QByteArray("wayland") << QByteArray() << true;
    QTest::newRow("KDE Plasma on X11")
        << QByteArrayList{"XDG_SESSION_TYPE=x11", "XDG_CURRENT_DESKTOP=KDE", "DISPLAY=:0.0"} << false
        << QByteArray("x11") << QByteArray("KDE") << true;
    // Unset variables read as empty; QByteArray's == treats null and empty alike.
    QTest::newRow("nothing set") << QByteArrayList{} << false << QByteArray() << QByteArray() << false;
}

void TestPlatformChoice::environmentIsRead()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(bool, platformSet);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, desktops);
    QFETCH(bool, xDisplay);

    // Clears what the session or the previous row left; otherwise "nothing set" would still see
    // DISPLAY=:0.0 from the row before it.
    for (const char *name : {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DISPLAY"})
        qunsetenv(name);
    for (const QByteArray &variable : environment) {
        // Splits at the first '=', which each entry must have: "DISPLAY=" gives index 7, so the
        // name is "DISPLAY" and the value is empty.
        const qsizetype equals = variable.indexOf('=');
        qputenv(variable.left(equals).constData(), variable.mid(equals + 1));
    }

    const Environment read = Environment::current();
    QCOMPARE(read.platformSet, platformSet);
    QCOMPARE(read.type, type);
    QCOMPARE(read.desktops, desktops);
    QCOMPARE(read.xDisplay, xDisplay);
    // The Qt it runs on, not the one it was built with.
    QCOMPARE(read.qt, QVersionNumber::fromString(QLatin1StringView(qVersion())));
}

// Creates no application object, so no platform plugin is loaded and the tests run without a
// display.
QTEST_APPLESS_MAIN(TestPlatformChoice)

#include "platformchoice_test.moc"

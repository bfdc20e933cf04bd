// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The program's start, as main() makes it: the application, then the window.

#include "application.h"
#include "form1.h"

#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

namespace {

// Where Qt sends its messages in this test: kept, then printed as before.
QStringList messages;
QtMessageHandler printed = nullptr;

void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    messages << text;
    printed(type, context, text);
}

const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"nonesuch\"");
const QString aboutX11 = QStringLiteral("Qt platform plugin \"xcb\"");

// Where the first message holding this text is, or -1.
qsizetype firstSaying(const QString &text)
{
    for (qsizetype i = 0; i < messages.size(); ++i)
        if (messages.at(i).contains(text))
            return i;
    return -1;
}
const QString afterStart = QStringLiteral("a message after start-up");

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestApplication(QString programName)
        : program(std::move(programName))
    { }

private slots:
    void init();
    void cleanup();

    void takesNoCommandLine();
    void namesItselfToTheDesktop();
    void hasItsIcon();
    void speaksSpanish();
    void passesOnWhatQtSaysWhileConnectingOnce();
    void passesOnWhatQtSaysOfThePlatformsTheUserNamedInOrder();
    void leavesLaterMessagesToQt();

private:
    QString program;
    std::unique_ptr<Form1> form;
};

void TestApplication::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
    form = std::make_unique<Form1>();
    form->show();
    qApp->setWindowIcon(Application::numarelIcon());
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestApplication::cleanup()
{
    form.reset();
}

// main() below gives Qt's own options after the program's name; none of them
// may change the window.
void TestApplication::takesNoCommandLine()
{
    QCOMPARE(QCoreApplication::arguments(), QStringList{program});
    QCOMPARE(form->size(), QSize(296, 254));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(qApp->styleSheet().isEmpty());
    QVERIFY(QApplication::style()->name().compare(QLatin1StringView("windows"), Qt::CaseInsensitive) != 0);
}

void TestApplication::namesItselfToTheDesktop()
{
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(EXPECTED_APP_ID));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(EXPECTED_VERSION));
}

void TestApplication::hasItsIcon()
{
    const QIcon icon = form->windowIcon();
    QVERIFY(!icon.isNull());
    // Drawn for each size, not scaled from one.
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    for (int size : {16, 24, 32, 48, 64})
        QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
}

// Qt's own texts, in a field's context menu, are Spanish for the whole run.
void TestApplication::speaksSpanish()
{
    auto *field = form->findChild<QLineEdit *>(QStringLiteral("txtEnt"));
    QVERIFY(field);
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    QVERIFY2(entries.contains(QStringLiteral("Deshacer")), qPrintable(entries.join(", ")));
    QVERIFY2(entries.contains(QStringLiteral("Pegar")), qPrintable(entries.join(", ")));
}

// main() names a platform that does not exist, and X11 with no display to
// reach, before the one the test runs on: Qt warns of both while it connects.
void TestApplication::passesOnWhatQtSaysWhileConnectingOnce()
{
    QCOMPARE(messages.filter(notFound).size(), 1);
}

// The user named X11 before the platform that connected: Qt's word that it
// could not load it is the user's to read, after its word on the platform
// named before it.
void TestApplication::passesOnWhatQtSaysOfThePlatformsTheUserNamedInOrder()
{
    const qsizetype x11 = firstSaying(aboutX11);
    QVERIFY2(x11 >= 0, qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY2(firstSaying(notFound) < x11, qPrintable(messages.join(QLatin1Char('\n'))));
}

// main() gives a message once start-up has returned.
void TestApplication::leavesLaterMessagesToQt()
{
    QCOMPARE(messages.count(afterStart), 1);
}

int main(int argc, char *argv[])
{
    // A style sheet that would paint the window red, were it read.
    QTemporaryFile styleSheet;
    if (!styleSheet.open() || styleSheet.write("QWidget { background: red; }") < 0)
        qFatal("cannot write a style sheet");
    styleSheet.close();
    const QByteArray sheetPath = styleSheet.fileName().toLocal8Bit();

    char reverse[] = "-reverse", geometry[] = "-qwindowgeometry", size[] = "120x60", style[] = "-style",
         windows[] = "windows", sheet[] = "-stylesheet";
    char *commandLine[] = {argv[0], reverse, geometry, size,
                           style,   windows, sheet,    const_cast<char *>(sheetPath.data()),
                           nullptr};
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "nonesuch;xcb;" + (platform.isEmpty() ? "offscreen" : platform));
    qunsetenv("DISPLAY");
    printed = qInstallMessageHandler(keep);
    Application app(commandLine);
    qInfo().noquote() << afterStart;

    TestApplication test(QString::fromLocal8Bit(argv[0]));
    // The test's own options (a function to run, say) go to the test alone.
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"

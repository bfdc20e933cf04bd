// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "application.h"
#include "platformchoice.h"
#include "version.h"

#include <QByteArray>
#include <QIcon>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QSize>

#include <cstdio>
#include <cstdlib>

namespace {

// QApplication keeps a reference to the argument count for its whole life.
int programNameOnly = 1;

// What Qt says while it connects to the window system, kept until it is known
// whether it connected; and where Qt sent its messages before.
struct Message {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QList<Message> startMessages;
QtMessageHandler qtHandler = nullptr;
// The platforms that the program, not the user, asked Qt to try.
QByteArray ownChoice;

void keepStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt found no window system to connect to: say so in the program's
        // language, instead of its advice to reinstall and a core dump.
        std::fputs("numarel: no se puede abrir la pantalla: ni DISPLAY ni WAYLAND_DISPLAY llevan a una "
                   "sesión gráfica en marcha\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    startMessages.append({type, context.file, context.function, context.category, context.line, text});
}

// Qt's word that the X11 platform could not connect, which matters nothing
// where the program itself named it before the one that connected.
bool saysX11Failed(const Message &m)
{
    return m.category == "qt.qpa.xcb" ||
        (m.category == "qt.qpa.plugin" && m.text.contains(QLatin1StringView("\"xcb\"")));
}

// Runs before QApplication's constructor, where Qt connects to the window system.
int &beforeConnecting()
{
    ownChoice = chosenPlatforms(Session::current());
    if (!ownChoice.isEmpty())
        qputenv("QT_QPA_PLATFORM", ownChoice);
    qtHandler = qInstallMessageHandler(keepStartMessage);
    return programNameOnly;
}

// Once connected, Qt's messages go where they went before, the kept ones first.
void connected()
{
    qInstallMessageHandler(qtHandler);
    const bool fellBack = !ownChoice.isEmpty() && QGuiApplication::platformName() != QLatin1StringView("xcb");
    for (const Message &m : std::as_const(startMessages)) {
        if (fellBack && saysX11Failed(m))
            continue;
        qt_message_output(
            m.type,
            QMessageLogContext(m.file.constData(), m.line, m.function.constData(), m.category.constData()),
            m.text);
    }
    startMessages.clear();
}

} // namespace

Application::Application(char **argv)
    : QApplication(beforeConnecting(), argv)
{
    connected();

    setApplicationVersion(QStringLiteral(NUMAREL_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    setDesktopFileName(QStringLiteral(NUMAREL_APP_ID));
    // The icon for title bars and task switchers, built in at the sizes they use.
    // Menus and docks find the installed one through the desktop file name; a
    // theme lookup here, with its largest sizes, would cost more start-up time
    // than the rest of the program's own start.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // The program speaks only Spanish, so Qt's own texts (a field's context menu) do too.
    // They come from Qt's own folder, or where Qt has none (Windows), from the program.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    if (qtTexts.load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qtTexts.load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QStringLiteral(":/translations")))
        installTranslator(&qtTexts);
}

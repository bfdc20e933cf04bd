// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "application.h"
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
// whether it connected.
struct Message {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QList<Message> startMessages;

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

bool onGnome()
{
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").toLower().split(':');
    return desktops.contains("gnome");
}

// Runs before QApplication's constructor, where Qt connects to the window system.
int &beforeConnecting()
{
    // GNOME's Wayland session places a Qt 6.4 message box as an ordinary window
    // and lets it be minimised apart from its blocked window. Through Xwayland,
    // GNOME frames, centres and keeps it as the window's dialog, as Qt 5 chose.
    // A platform the user names wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qgetenv("XDG_SESSION_TYPE") == "wayland" &&
        onGnome() && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    qInstallMessageHandler(keepStartMessage);
    return programNameOnly;
}

// Once connected, Qt's messages go their usual way, the kept ones first.
void connected()
{
    qInstallMessageHandler(nullptr);
    for (const Message &m : std::as_const(startMessages))
        qt_message_output(
            m.type,
            QMessageLogContext(m.file.constData(), m.line, m.function.constData(), m.category.constData()),
            m.text);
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
    if (qtTexts.load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts);
}

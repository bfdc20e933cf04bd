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
#include <QStringList>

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

// Why no platform started, judged from what Qt said while it tried each in
// turn: of each, that no plugin has its name, or, after what the plugin itself
// said (that it could not connect to its display, say), that the plugin could
// not be loaded.
struct NoPlatform {
    QStringList missing; // no such plugin
    QStringList unloadable; // a plugin that failed for another reason than its display
    QStringList displays; // the variables naming a display that could not be reached
};

NoPlatform whyNoPlatform()
{
    NoPlatform why;
    bool displayFailed = false; // since Qt's word on the last platform
    for (const Message &m : std::as_const(startMessages)) {
        if ((m.category == "qt.qpa.xcb" &&
             m.text.startsWith(QLatin1StringView("could not connect to display"))) ||
            m.text.startsWith(QLatin1StringView("Failed to create wl_display")))
            displayFailed = true;
        if (m.category != "qt.qpa.plugin")
            continue;
        const QString platform = m.text.section(QLatin1Char('"'), 1, 1);
        if (m.text.startsWith(QLatin1StringView("Could not find the Qt platform plugin"))) {
            why.missing << platform;
        } else if (m.text.startsWith(QLatin1StringView("Could not load the Qt platform plugin"))) {
            if (displayFailed && platform == QLatin1StringView("xcb"))
                why.displays << QStringLiteral("DISPLAY");
            else if (displayFailed && platform.startsWith(QLatin1StringView("wayland")))
                why.displays << QStringLiteral("WAYLAND_DISPLAY");
            else
                why.unloadable << platform;
            displayFailed = false;
        }
    }
    return why;
}

// What the user reads when Qt cannot start: one line in the program's
// language, instead of Qt's advice to reinstall and a core dump; and, where
// it was not for want of a display, what Qt said, which names the cause.
[[noreturn]] void sayQtCannotStart(const QMessageLogContext &context, const QString &fatal)
{
    const NoPlatform why = whyNoPlatform();
    QString line;
    if (!why.missing.isEmpty()) {
        line = QStringLiteral("no se puede abrir la ventana: no existe la plataforma gráfica «%1» de Qt")
                   .arg(why.missing.first());
    } else if (!why.unloadable.isEmpty()) {
        line = QStringLiteral(
                   "no se puede abrir la ventana: no se puede cargar la plataforma gráfica «%1» de Qt")
                   .arg(why.unloadable.first());
    } else if (!why.displays.isEmpty()) {
        // A variable that is not set leads nowhere either.
        const bool x11 =
            why.displays.contains(QStringLiteral("DISPLAY")) || qEnvironmentVariableIsEmpty("DISPLAY");
        const bool wayland = why.displays.contains(QStringLiteral("WAYLAND_DISPLAY")) ||
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        line = QStringLiteral("no se puede abrir la pantalla: ") +
            (x11 && wayland
                 ? QStringLiteral("ni DISPLAY ni WAYLAND_DISPLAY llevan a una sesión gráfica en marcha")
                 : QStringLiteral("%1 no lleva a una sesión gráfica en marcha")
                       .arg(x11 ? QStringLiteral("DISPLAY") : QStringLiteral("WAYLAND_DISPLAY")));
    } else {
        line = QStringLiteral("no se puede abrir la ventana: Qt no ha podido iniciar su plataforma gráfica");
    }
    std::fputs(qPrintable(QStringLiteral("numarel: %1\n").arg(line)), stderr);
    if (why.displays.isEmpty() || !why.missing.isEmpty() || !why.unloadable.isEmpty()) {
        qInstallMessageHandler(qtHandler);
        for (const Message &m : std::as_const(startMessages))
            qt_message_output(m.type,
                              QMessageLogContext(m.file.constData(), m.line, m.function.constData(),
                                                 m.category.constData()),
                              m.text);
        std::fputs(qPrintable(qFormatLogMessage(QtFatalMsg, context, fatal) + QLatin1Char('\n')), stderr);
    }
    std::fflush(stderr);
    std::_Exit(1);
}

void keepStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        sayQtCannotStart(context, text);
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
    ownChoice = chosenPlatforms(Environment::current());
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

// Menus and docks find the installed icon through the desktop file name; a
// theme lookup here, with its largest sizes, would cost more start-up time
// than the rest of the program's own start.
QIcon Application::numarelIcon()
{
    QIcon icon;
    for (int size : {NUMAREL_ICON_SIZES})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

Application::Application(char **argv)
    : QApplication(beforeConnecting(), argv)
{
    connected();

    setApplicationVersion(QStringLiteral(NUMAREL_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    setDesktopFileName(QStringLiteral(NUMAREL_APP_ID));

    // The program speaks only Spanish, so Qt's own texts (a field's context menu) do too.
    // They come from Qt's own folder, or where Qt has none (Windows), from the program.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    if (qtTexts.load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qtTexts.load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QStringLiteral(":/translations")))
        installTranslator(&qtTexts);
}

// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "application.h"
#include "version.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSize>

namespace {
// QApplication keeps a reference to the argument count for its whole life.
int programNameOnly = 1;
} // namespace

Application::Application(char **argv)
    : QApplication(programNameOnly, argv)
{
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

// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef APPLICATION_H
#define APPLICATION_H

#include <QApplication>
#include <QIcon>
#include <QTranslator>

// The program as the desktop sees it: its name, version and icon, and Qt's own
// texts in Spanish. It takes no command line: Qt is handed the program's name
// alone, so that no option of Qt's (-style, -reverse, -qwindowgeometry...)
// changes the window.
class Application : public QApplication
{
    Q_OBJECT

public:
    explicit Application(char **argv);

    // The icon for title bars and task switchers, built in at the sizes they use.
    static QIcon numarelIcon();

private:
    QTranslator qtTexts;
};

#endif // APPLICATION_H

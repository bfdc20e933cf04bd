// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMALERT_H
#define SYSTEMALERT_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// Tells a screen reader that window has come up as an alert, once it is shown.
// On Linux Qt tells the accessibility bus so of every message box. On Windows
// it plays a sound instead, and none for a box without an icon: this raises UI
// Automation's system alert event for the window, as Narrator and NVDA expect
// of a message box; elsewhere it does nothing.
void raiseSystemAlertWhenShown(QWidget *window);

#endif // SYSTEMALERT_H

// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "platformchoice.h"

#include <QList>
#include <QtGlobal>

namespace {

bool onGnome(const Environment &environment)
{
    return environment.desktops.toLower().split(':').contains("gnome");
}

} // namespace

Environment Environment::current()
{
    return {qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
            qgetenv("XDG_CURRENT_DESKTOP"), !qEnvironmentVariableIsEmpty("DISPLAY"),
            QVersionNumber::fromString(QLatin1StringView(qVersion()))};
}

QByteArray chosenPlatforms(const Environment &environment)
{
    // GNOME's Wayland session places a message box as an ordinary window, which
    // can be minimised apart from the window it blocks, unless Qt tells it the
    // box is a modal dialog (xdg_dialog_v1.set_modal, sent from Qt 6.8 on).
    // Through Xwayland, GNOME frames, centres and keeps the box as its window's
    // dialog, but stretches the whole window at fractional scales, which blurs
    // it: only an older Qt goes that way. Where Xwayland is dead, Qt falls back
    // to Wayland. A platform the user names wins.
    if (environment.platformSet || environment.type != "wayland" || !onGnome(environment) ||
        !environment.xDisplay || environment.qt >= QVersionNumber(6, 8))
        return {};
    return "xcb;wayland";
}

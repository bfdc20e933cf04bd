// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORMCHOICE_H
#define PLATFORMCHOICE_H

#include <QByteArray>
#include <QVersionNumber>

// What the program knows, before Qt connects, of the desktop session it starts in.
struct Session {
    bool platformSet = false; // the user named Qt's platform (QT_QPA_PLATFORM)
    QByteArray type; // XDG_SESSION_TYPE: "wayland", "x11"...
    QByteArray desktops; // XDG_CURRENT_DESKTOP, a list such as "ubuntu:GNOME"
    bool xDisplay = false; // DISPLAY names an X server (in a Wayland session, its Xwayland)
    QVersionNumber qt; // the Qt the program runs on, not the one it was built with

    static Session current();
};

// The platforms for Qt to try in turn, such as "xcb;wayland", where the program
// chooses for the user; empty where Qt's own choice stands.
QByteArray chosenPlatforms(const Session &session);

#endif // PLATFORMCHOICE_H

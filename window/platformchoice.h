// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORMCHOICE_H
#define PLATFORMCHOICE_H

#include <QByteArray>
#include <QVersionNumber>

// What the program knows, before Qt connects, of the desktop session it starts in.
struct Environment {
    bool platformSet = false; // the user named Qt's platform (QT_QPA_PLATFORM)
    QByteArray type; // XDG_SESSION_TYPE: "wayland", "x11"...
    QByteArray desktops; // XDG_CURRENT_DESKTOP, a list such as "ubuntu:GNOME"
    bool xDisplay = false; // DISPLAY names an X server (in a Wayland session, its Xwayland)
    QVersionNumber qt; // the Qt the program runs on, not the one it was built with

    static Environment current();
};

// The platforms for Qt to try in turn, such as "xcb;wayland", where the program
// chooses for the user; empty where Qt's own choice stands.
//
// The rule's limit: it takes a Qt of 6.8 or later to mean that GNOME keeps the
// box as the window's modal dialog on Wayland. Qt says so from 6.8 on
// (xdg_dialog_v1), but GNOME's compositor listens only from GNOME 47 on: a Qt
// 6.8 program on an older GNOME (in a Flatpak on Ubuntu 24.04's GNOME 46, say)
// gets a box that opens and minimises apart from its window. The rule can go
// once every system the program supports has Qt 6.8 and GNOME 47 (Debian 13
// has both; Debian 12 and Ubuntu 24.04 have neither).
QByteArray chosenPlatforms(const Environment &environment);

#endif // PLATFORMCHOICE_H

// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef XSESSION_H
#define XSESSION_H

// Drives a program's windows on a real X server as a user would: real key presses
// and clicks (libxdo, through the XTest extension), and the window properties a
// window manager reads.

#include "program.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's and libxdo's headers define macros (None, Bool, Status) that clash with
// other code, so they stay in the source file.
struct _XDisplay;
struct xdo;
using XWindow = unsigned long;

struct XSize {
    int width = 0;
    int height = 0;
};

// What a window asks of the window manager's frame, from its Motif hints.
struct FrameControls {
    bool minimize = true;
    bool maximize = true;
    bool close = true;
};

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the program and waits until it maps a top-level window. Returns that
    // window, or 0 if none maps in time.
    XWindow launch(const std::vector<std::string> &argv, Program::Output output = Program::Output::Shown,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    Program &program() { return *started; }

    // The next top-level window mapped within timeout, or 0.
    XWindow waitForMap(std::chrono::milliseconds timeout);
    // Whether window is unmapped or gone within timeout.
    bool waitForUnmap(XWindow window, std::chrono::milliseconds timeout);
    // The viewable window with exactly this title, below any window manager's
    // frame, once there is one within timeout; 0 if none.
    XWindow waitForWindow(const std::string &title, std::chrono::milliseconds timeout);

    std::string title(XWindow window) const;
    XWindow transientFor(XWindow window) const;
    XSize size(XWindow window) const;
    // Whether the program asked for a position rather than leave it to the window system.
    bool asksForPosition(XWindow window) const;
    FrameControls frameControls(XWindow window) const;
    // The sizes of the icons the window offers for its title bar and task switcher.
    std::vector<XSize> icons(XWindow window) const;
    void resize(XWindow window, int width, int height);

    void focus(XWindow window);
    // keys: a key sequence such as "Tab", "Return", "ctrl+a" or "shift+Tab".
    void key(const std::string &keys);
    // Types any text, as a user with the right keyboard would.
    void type(const std::string &text);
    void click(XWindow window, int x, int y);
    // Asks the window to close, as a window manager's close control does.
    void requestClose(XWindow window);
    // Presses keys that copy text (such as "ctrl+c") and returns what the program
    // put on the CLIPBOARD, converted to UTF-8; empty if it copied nothing.
    std::string copy(const std::string &keys);

private:
    void sync();

    _XDisplay *dpy = nullptr;
    xdo *driver = nullptr;
    std::unique_ptr<Program> started;
};

#endif // XSESSION_H

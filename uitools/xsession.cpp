// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "xsession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
extern "C" {
#include <xdo.h>
}

#include <regex>
#include <stdexcept>
#include <sys/select.h>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Each key press waits this long, as a fast typist's would (microseconds).
constexpr useconds_t keyDelay = 12000;

// Waits up to the deadline for an event on the display's connection.
bool waitForEvent(Display *dpy, Clock::time_point deadline)
{
    while (!XPending(dpy)) {
        const auto left = deadline - Clock::now();
        if (left <= 0s)
            return false;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &tv);
    }
    return true;
}

// A window property of 32-bit items, as Xlib returns them (in longs).
std::vector<unsigned long> property(Display *dpy, Window window, const char *name)
{
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        items.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return items;
}

} // namespace

XSession::XSession()
    : dpy(XOpenDisplay(nullptr))
{
    if (!dpy)
        throw std::runtime_error("cannot open the X display");
    driver = xdo_new_with_opened_display(dpy, nullptr, 0);
    if (!driver)
        throw std::runtime_error("libxdo cannot use the X display");
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
}

XSession::~XSession()
{
    started.reset();
    xdo_free(driver);
    XCloseDisplay(dpy);
}

XWindow XSession::launch(const std::vector<std::string> &argv, Program::Output output,
                         std::chrono::milliseconds timeout)
{
    started = std::make_unique<Program>(argv, output);
    return waitForMap(timeout);
}

XWindow XSession::waitForMap(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (waitForEvent(dpy, deadline)) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            return event.xmap.window;
    }
    return None;
}

bool XSession::waitForUnmap(XWindow window, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (waitForEvent(dpy, deadline)) {
        XEvent event;
        XNextEvent(dpy, &event);
        if ((event.type == UnmapNotify && event.xunmap.window == window) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == window))
            return true;
    }
    return false;
}

XWindow XSession::waitForWindow(const std::string &wanted, std::chrono::milliseconds timeout)
{
    // libxdo matches names by regular expression.
    const std::string pattern =
        "^" + std::regex_replace(wanted, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "$";
    xdo_search_t search{};
    search.winname = pattern.c_str();
    search.max_depth = -1;
    search.only_visible = 1;
    search.require = xdo_search::SEARCH_ALL;
    search.searchmask = SEARCH_NAME | SEARCH_ONLYVISIBLE;
    search.limit = 1;
    const auto deadline = Clock::now() + timeout;
    do {
        Window *found = nullptr;
        unsigned int count = 0;
        xdo_search_windows(driver, &search, &found, &count);
        const XWindow window = count ? found[0] : 0;
        free(found);
        // The name is matched on WM_NAME or _NET_WM_NAME; the title must be exact.
        if (window && title(window) == wanted)
            return window;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return 0;
}

std::string XSession::title(XWindow window) const
{
    unsigned char *name = nullptr;
    int length = 0, type = 0;
    std::string text;
    if (xdo_get_window_name(driver, window, &name, &length, &type) == XDO_SUCCESS && name) {
        text.assign(reinterpret_cast<const char *>(name), static_cast<std::size_t>(length));
        XFree(name);
    }
    return text;
}

XWindow XSession::transientFor(XWindow window) const
{
    Window owner = None;
    XGetTransientForHint(dpy, window, &owner);
    return owner;
}

XSize XSession::size(XWindow window) const
{
    unsigned int width = 0, height = 0;
    xdo_get_window_size(driver, window, &width, &height);
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool XSession::asksForPosition(XWindow window) const
{
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(dpy, window, &hints, &supplied);
    return hints.flags & (USPosition | PPosition);
}

FrameControls XSession::frameControls(XWindow window) const
{
    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    enum : unsigned long {
        HasFunctions = 1,
        FuncAll = 1,
        FuncMinimize = 8,
        FuncMaximize = 16,
        FuncClose = 32
    };
    const auto hints = property(dpy, window, "_MOTIF_WM_HINTS");
    if (hints.size() < 2 || !(hints[0] & HasFunctions))
        return {};
    // With FuncAll set, the other bits name what is taken away.
    const bool all = hints[1] & FuncAll;
    auto offers = [&](unsigned long function) { return all != bool(hints[1] & function); };
    return {offers(FuncMinimize), offers(FuncMaximize), offers(FuncClose)};
}

std::vector<XSize> XSession::icons(XWindow window) const
{
    // _NET_WM_ICON: width, height and width * height pixels, for each size.
    const auto data = property(dpy, window, "_NET_WM_ICON");
    std::vector<XSize> sizes;
    for (std::size_t i = 0; i + 2 <= data.size();) {
        const XSize icon{static_cast<int>(data[i]), static_cast<int>(data[i + 1])};
        i += 2 + static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
        if (i > data.size())
            break;
        sizes.push_back(icon);
    }
    return sizes;
}

void XSession::resize(XWindow window, int width, int height)
{
    xdo_set_window_size(driver, window, width, height, 0);
    sync();
}

void XSession::focus(XWindow window)
{
    // What a window manager does when the user activates a window.
    xdo_raise_window(driver, window);
    xdo_focus_window(driver, window);
    sync();
}

void XSession::key(const std::string &keys)
{
    if (xdo_send_keysequence_window(driver, CURRENTWINDOW, keys.c_str(), keyDelay) != XDO_SUCCESS)
        throw std::runtime_error("no keys for " + keys);
    sync();
}

void XSession::type(const std::string &text)
{
    xdo_enter_text_window(driver, CURRENTWINDOW, text.c_str(), keyDelay);
    sync();
}

void XSession::click(XWindow window, int x, int y)
{
    xdo_move_mouse_relative_to_window(driver, window, x, y);
    xdo_click_window(driver, CURRENTWINDOW, 1);
    sync();
}

void XSession::requestClose(XWindow window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &event);
    sync();
}

std::string XSession::copy(const std::string &keys)
{
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom target = XInternAtom(dpy, "XSESSION_CLIPBOARD", False);
    const Window requestor = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);

    // Holding the clipboard first shows when the program has taken it over.
    XSetSelectionOwner(dpy, clipboard, requestor, CurrentTime);
    key(keys);
    const auto deadline = Clock::now() + 5s;
    while (XGetSelectionOwner(dpy, clipboard) == requestor && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (XGetSelectionOwner(dpy, clipboard) == requestor) {
        XDestroyWindow(dpy, requestor);
        return {};
    }

    XConvertSelection(dpy, clipboard, utf8, target, requestor, CurrentTime);
    XFlush(dpy);
    std::string text;
    while (waitForEvent(dpy, deadline)) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != SelectionNotify || event.xselection.requestor != requestor)
            continue;
        if (event.xselection.property != None) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char *data = nullptr;
            XGetWindowProperty(dpy, requestor, target, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                               &count, &after, &data);
            if (data) {
                text.assign(reinterpret_cast<const char *>(data), count);
                XFree(data);
            }
        }
        break;
    }
    XDestroyWindow(dpy, requestor);
    return text;
}

void XSession::sync()
{
    XSync(dpy, False);
    // Lets the program handle the input before the next step looks at it.
    std::this_thread::sleep_for(30ms);
}

/*
 * Drives another program from outside, over a plain Xlib connection: it starts the program as a
 * child process, finds its windows by root-window events or by walking the window tree, and sends
 * it XTest input or client messages. The event waits and copy() read one shared queue and drop
 * whatever they don't look for, so an event passed over by one call is gone for the next. The
 * child's pid links launch(), waitForExit() and the destructor. Input calls end in sync(), which
 * gives the program a moment to react.
 */
#include "xsession.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Waits up to the deadline for an event on the display's connection.
bool waitForEvent(Display *dpy, Clock::time_point deadline)
{
    // XPending() must come before select(): it sends buffered requests, and it sees events that
    // Xlib has already read from the socket, for which select() would sleep. The result of
    // select() isn't needed, as the loop checks both the queue and the time again.
    while (!XPending(dpy)) {
        const auto left = deadline - Clock::now();
        if (left <= 0s)
            return false;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        // The microseconds must stay below a million: 1.5 s left becomes {1, 500000}.
        timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &tv);
    }
    return true;
}

} // namespace

XSession::XSession()
    : dpy(XOpenDisplay(nullptr))
{
    if (!dpy)
        throw std::runtime_error("cannot open the X display");
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest extension");
    // Selected on the root, this reports the mapping, unmapping and destruction of its direct
    // children. The XSync() makes sure that the server has the selection before launch() can start
    // a program, or its first map could be missed.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
}

XSession::~XSession()
{
    // A zero timeout still polls once, which reaps a child that has already ended; an exit code of
    // 0 counts as ended too, since the optional holds a value. The test for a positive pid matters
    // because kill() with -1 would signal every process it may.
    if (child > 0 && !waitForExit(0ms)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(dpy);
}

XWindow XSession::launch(const std::vector<std::string> &argv, Output output,
                         std::chrono::milliseconds timeout)
{
    child = fork();
    if (child == 0) {
        if (output == Output::Dropped) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char *> args;
        for (const auto &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv() fails. _exit() skips the exit handlers and stdio buffers copied
        // from the parent. The parent isn't told directly: launch() waits for a map as usual, and
        // waitForExit() then gives 127.
        _exit(127);
    }
    return waitForMap(timeout);
}

XWindow XSession::waitForMap(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (waitForEvent(dpy, deadline)) {
        XEvent event;
        XNextEvent(dpy, &event);
        // Menus, tooltips and other popups that bypass the window manager set override_redirect,
        // and don't count.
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
        // A window that was already unmapped gives only the DestroyNotify when it goes.
        if ((event.type == UnmapNotify && event.xunmap.window == window) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == window))
            return true;
    }
    return false;
}

std::optional<int> XSession::waitForExit(std::chrono::milliseconds timeout, rusage *usage)
{
    const auto deadline = Clock::now() + timeout;
    do {
        int status = 0;
        if (wait4(child, &status, WNOHANG, usage) == child) {
            // Once reaped, the pid may be given to another process, so the destructor must not
            // kill it.
            child = -1;
            // As in a shell, death by a signal is 128 plus its number: SIGKILL, 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(10ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

std::string XSession::title(XWindow window) const
{
    XTextProperty property;
    std::string text;
    const Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    if (XGetTextProperty(dpy, window, &property, netWmName) && property.value) {
        text.assign(reinterpret_cast<const char *>(property.value), property.nitems);
        XFree(property.value);
    }
    return text;
}

XWindow XSession::findWindow(const std::string &wanted) const
{
    // The search is depth first and goes below the top level, since a window manager may put the
    // program's window inside a frame. XQueryTree() lists children from bottom to top and the last
    // is taken first, so the topmost match among siblings wins.
    std::vector<Window> pending{DefaultRootWindow(dpy)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        XWindowAttributes attributes{};
        // Nothing below an unmapped window can be viewable, so its whole subtree is skipped.
        if (window != DefaultRootWindow(dpy) &&
            (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable))
            continue;
        if (title(window) == wanted)
            return window;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy, window, &root, &parent, &children, &count) && children) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    return 0;
}

XWindow XSession::transientFor(XWindow window) const
{
    Window owner = None;
    XGetTransientForHint(dpy, window, &owner);
    return owner;
}

XSize XSession::size(XWindow window) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(dpy, window, &attributes);
    return {attributes.width, attributes.height};
}

bool XSession::asksForPosition(XWindow window) const
{
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(dpy, window, &hints, &supplied);
    return hints.flags & (USPosition | PPosition);
}

void XSession::resize(XWindow window, int width, int height)
{
    XResizeWindow(dpy, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    sync();
}

void XSession::focus(XWindow window)
{
    // What a window manager does when the user activates a window.
    XRaiseWindow(dpy, window);
    // The server answers BadMatch if the window isn't viewable, so wait for its map first.
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    sync();
}

void XSession::key(const std::string &keys)
{
    std::vector<KeyCode> modifiers;
    std::string name = keys;
    using Modifier = std::pair<std::string_view, KeySym>;
    // Prefixes are taken in this order, so "ctrl+shift+a" works, while "shift+ctrl+a" loses only
    // "shift+" and leaves "ctrl+a", which names no key.
    for (const auto &[prefix, keysym] : {Modifier{"ctrl+", XK_Control_L}, Modifier{"shift+", XK_Shift_L}}) {
        if (name.starts_with(prefix)) {
            modifiers.push_back(XKeysymToKeycode(dpy, keysym));
            name.erase(0, prefix.size());
        }
    }
    // A keycode stands for the key and not its shift level: "A" and "a" give the same one, so a
    // capital needs "shift+a".
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(name.c_str()));
    if (!code)
        throw std::runtime_error("no key for " + name);
    for (auto modifier : modifiers)
        XTestFakeKeyEvent(dpy, modifier, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    // The server treats these as real keys: a modifier left down would alter all later input.
    for (auto modifier : modifiers)
        XTestFakeKeyEvent(dpy, modifier, False, CurrentTime);
    sync();
}

void XSession::type(const std::string &ascii)
{
    // Fits characters that are their own keysym name, as letters and digits are; a full stop, for
    // one, is named "period".
    for (char c : ascii)
        key(c == ' ' ? std::string("space") : std::string(1, c));
}

void XSession::click(XWindow window, int x, int y)
{
    Window unused;
    int rootX = 0, rootY = 0;
    // XTest moves the pointer in root coordinates: for a window at (100, 50), a click at (10, 5)
    // lands at (110, 55), on whatever window is on top there.
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &unused);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(dpy, Button1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, Button1, False, CurrentTime);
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
    // With an empty event mask the message goes to the client that created the window. It is a
    // request, which the program may answer with a question or ignore.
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
    // One deadline covers both the takeover of the clipboard and the delivery of the text.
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
        // None means that the owner couldn't supply UTF-8; the result is then empty, as it is when
        // the time runs out.
        if (event.xselection.property != None) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char *data = nullptr;
            // The length counts 32-bit units, so up to 262144 bytes are read.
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
    // False keeps the queued events; True would throw away the maps and unmaps that a later wait
    // looks for.
    XSync(dpy, False);
    // Lets the program handle the input before the next step looks at it.
    std::this_thread::sleep_for(30ms);
}

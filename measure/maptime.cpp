// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Starts a program again and again and reports how long its first window takes
// to map, and the program's peak memory. Run on an otherwise idle X server. It
// is plain Xlib, so that what it measures pays for nothing of its own. Given
// several programs, it starts them in turn, a run of each at a time, so that
// whatever else the machine does weighs on each alike, and says how each
// compares with the first.
//
//     maptime RUNS PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The next event on the display, if one comes before the deadline.
bool nextEvent(Display *dpy, XEvent *event, Clock::time_point deadline)
{
    while (!XPending(dpy)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        timeval tv{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &tv);
    }
    XNextEvent(dpy, event);
    return true;
}

void sendProtocol(Display *dpy, Window window, const char *protocol, long extra = 0)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, protocol, False));
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = extra;
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XFlush(dpy);
}

// Pings the window as a window manager does (_NET_WM_PING): the answer comes
// once the program has handled everything that came before, start-up included.
bool answersPing(Display *dpy, Window window, Clock::time_point deadline)
{
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    Atom *protocols = nullptr;
    int count = 0;
    bool pingable = false;
    if (XGetWMProtocols(dpy, window, &protocols, &count)) {
        pingable = std::find(protocols, protocols + count, ping) != protocols + count;
        XFree(protocols);
    }
    if (!pingable)
        return false;
    sendProtocol(dpy, window, "_NET_WM_PING", static_cast<long>(window));
    XEvent event;
    while (nextEvent(dpy, &event, deadline)) {
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping)
            return true;
    }
    return false;
}

struct Measured {
    char **command;
    std::vector<double> millis;
    long peakKiB = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts the program once and waits for its window to map, then closes it:
// how long the window took to map. False where it mapped none.
bool measure(Display *dpy, Measured &program)
{
    XSync(dpy, True);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.command[0], nullptr, nullptr, program.command, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.command[0]);
        return false;
    }
    Window window = None;
    XEvent event;
    while (!window && nextEvent(dpy, &event, start + std::chrono::seconds(10))) {
        if (event.type == MapNotify && !event.xmap.override_redirect)
            window = event.xmap.window;
    }
    const auto mapped = Clock::now();
    if (!window) {
        std::fprintf(stderr, "%s mapped no window\n", program.command[0]);
        kill(pid, SIGKILL);
        return false;
    }
    program.millis.push_back(std::chrono::duration<double, std::milli>(mapped - start).count());

    // Once it has settled as a user would see it, close it as the window system does.
    answersPing(dpy, window, mapped + std::chrono::seconds(2));
    sendProtocol(dpy, window, "WM_DELETE_WINDOW");
    int status = 0;
    rusage usage{};
    for (const auto deadline = Clock::now() + std::chrono::seconds(2);;) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            break;
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        XEvent ignored;
        nextEvent(dpy, &ignored, Clock::now() + std::chrono::milliseconds(10));
    }
    program.peakKiB = std::max(program.peakKiB, usage.ru_maxrss);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Measured> programs{{argv + 2}};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc) {
            argv[i] = nullptr; // the end of the command before it
            programs.push_back({argv + i + 1});
        }
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    // Maps of top-level windows, and the program's answers to pings, come to the root.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    for (int run = 0; run < runs; ++run) {
        for (Measured &program : programs) {
            if (!measure(dpy, program))
                return 1;
        }
    }
    XCloseDisplay(dpy);

    for (const Measured &program : programs) {
        const auto [least, most] = std::minmax_element(program.millis.begin(), program.millis.end());
        std::printf("%s: %d runs, map time median %.1f ms (min %.1f, max %.1f), peak RSS %.1f MiB\n",
                    program.command[0], runs, median(program.millis), *least, *most,
                    static_cast<double>(program.peakKiB) / 1024);
    }
    for (std::size_t i = 1; i < programs.size(); ++i)
        std::printf("%s maps in %.2fx the time of %s (medians)\n", programs[i].command[0],
                    median(programs[i].millis) / median(programs[0].millis), programs[0].command[0]);
    return 0;
}

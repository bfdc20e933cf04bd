#ifndef XSESSION_H
#define XSESSION_H

// Drives a program's windows on a real X server as a user would: real key presses
// and clicks through the XTest extension, and the window properties a window
// manager reads.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's own header defines macros (None, Bool, Status) that clash with other code.
struct _XDisplay;
struct rusage;
using Display = _XDisplay;
using XWindow = unsigned long;

struct XSize {
    int width = 0;
    int height = 0;
};

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    Display *display() const { return dpy; }

    // Starts the program and waits until it maps a top-level window. Returns that
    // window, or 0 if none maps in time. A quiet program's output is dropped.
    enum class Output { Shown, Dropped };
    XWindow launch(const std::vector<std::string> &argv, Output output = Output::Shown,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    pid_t pid() const { return child; }

    // The next top-level window mapped within timeout, or 0.
    XWindow waitForMap(std::chrono::milliseconds timeout);
    // Whether window is unmapped or gone within timeout.
    bool waitForUnmap(XWindow window, std::chrono::milliseconds timeout);
    // The program's exit status if it ends within timeout; usage, if given,
    // receives its resource use (peak memory among it).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout, rusage *usage = nullptr);

    std::string title(XWindow window) const;
    // The viewable window with this title, below any window manager's frame; 0 if none.
    XWindow findWindow(const std::string &title) const;
    XWindow transientFor(XWindow window) const;
    XSize size(XWindow window) const;
    // Whether the program asked for a position rather than leave it to the window system.
    bool asksForPosition(XWindow window) const;
    void resize(XWindow window, int width, int height);

    void focus(XWindow window);
    // keys: an X key name ("Tab", "Return", "a") with optional "ctrl+" or "shift+".
    void key(const std::string &keys);
    void type(const std::string &ascii);
    void click(XWindow window, int x, int y);
    void requestClose(XWindow window);
    // Presses keys that copy text (such as "ctrl+c") and returns what the program
    // put on the CLIPBOARD, converted to UTF-8; empty if it copied nothing.
    std::string copy(const std::string &keys);

private:
    void sync();

    Display *dpy = nullptr;
    pid_t child = -1;
};

#endif // XSESSION_H

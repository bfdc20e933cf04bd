// Takes the README's screenshots: the window with a code typed in, and the
// message box that Comprobar opens. Needs a window manager on the X server, for
// the frames, and ImageMagick's import.
//
//     screenshots NUMAREL OUTDIR

#include "xsession.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

XWindow waitForWindow(XSession &x, const std::string &title)
{
    for (int tries = 0; tries < 100; ++tries) {
        if (const XWindow window = x.findWindow(title))
            return window;
        std::this_thread::sleep_for(50ms);
    }
    std::fprintf(stderr, "no window titled \"%s\"\n", title.c_str());
    std::exit(1);
}

void shoot(XWindow window, const std::string &path)
{
    std::this_thread::sleep_for(500ms); // let it finish drawing
    const std::string id = std::to_string(window);
    if (const pid_t pid = fork(); pid == 0) {
        execlp("import", "import", "-frame", "-window", id.c_str(), path.c_str(), nullptr);
        _exit(127);
    } else {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "import failed for %s\n", path.c_str());
            std::exit(1);
        }
    }
    std::printf("wrote %s\n", path.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NUMAREL OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string outdir = argv[2];

    XSession x;
    if (!x.launch({argv[1]})) {
        std::fprintf(stderr, "numarel mapped no window\n");
        return 1;
    }
    const XWindow window = waitForWindow(x, " Cuenta bancaria");
    x.focus(window);
    x.type("2100");
    x.key("Tab");
    x.type("0418");
    x.key("Tab");
    x.type("45");
    x.key("Tab");
    x.type("0200051332");
    shoot(window, outdir + "/window.png");

    x.key("Tab"); // to Comprobar
    x.key("space");
    const XWindow box = waitForWindow(x, "Numarel");
    shoot(box, outdir + "/message.png");

    x.focus(box);
    x.key("Return");
    x.waitForUnmap(box, 5s);
    x.requestClose(window);
    return x.waitForExit(5s) == 0 ? 0 : 1;
}

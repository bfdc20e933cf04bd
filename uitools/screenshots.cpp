// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Takes the README's screenshots of the real program: the window with a code
// typed in and the message box that Comprobar opens, on X11 (with a window
// manager, for the frames; ImageMagick's import takes them) and on Wayland
// (weston, started with --debug; weston-screenshooter takes the screen, cut
// down to the program's windows). Run it inside uitools/session.sh.
//
//     screenshots NUMAREL OUTDIR

#include "accessible.h"
#include "program.h"
#include "xsession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

void run(const std::string &command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

Accessible need(Accessible found, const char *what)
{
    if (!found) {
        std::fprintf(stderr, "no %s\n", what);
        std::exit(1);
    }
    return found;
}

// A Wayland session's screen, cut down to its windows (the session's background
// is flat, see weston.ini).
void shootWayland(const std::string &path)
{
    std::this_thread::sleep_for(500ms); // let it finish drawing
    const fs::path folder = fs::temp_directory_path() / ("numarel-shot-" + std::to_string(getpid()));
    fs::create_directories(folder);
    run("cd '" + folder.string() + "' && weston-screenshooter >/dev/null");
    const fs::path shot = fs::directory_iterator(folder)->path();
    run("convert '" + shot.string() + "' -trim +repage -bordercolor '#5e6b78' -border 16 '" + path + "'");
    fs::remove_all(folder);
    std::printf("wrote %s\n", path.c_str());
}

void shootX11(XWindow window, const std::string &path)
{
    std::this_thread::sleep_for(500ms); // let it finish drawing
    run("import -frame -window " + std::to_string(window) + " '" + path + "'");
    std::printf("wrote %s\n", path.c_str());
}

// Types the code in through the accessibility bus; returns the window.
Accessible fill(const Accessible &app)
{
    const Accessible window = need(app.waitForWindow(" Cuenta bancaria", 10s), "window");
    const char *labels[] = {"Entidad:", "Oficina:", "Control:", "Cuenta:"};
    const char *code[] = {"2100", "0418", "45", "0200051332"};
    for (int i = 0; i < 4; ++i)
        need(window.find("text", labels[i]), labels[i]).setText(code[i]);
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NUMAREL OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string outdir = argv[2];

    if (!std::getenv("DISPLAY")) {
        Program numarel({argv[1]});
        const Accessible app =
            need(Accessible::application("numarel", 10s), "numarel on the accessibility bus");
        const Accessible window = fill(app);
        shootWayland(outdir + "/wayland.png");
        need(window.find("push button", "Comprobar"), "Comprobar").press();
        const Accessible box = need(app.waitForWindow("Numarel", 5s), "box");
        shootWayland(outdir + "/wayland-message.png");
        need(box.find("push button", "Aceptar"), "Aceptar").press();
        std::this_thread::sleep_for(300ms);
        need(window.find("push button", "Salir"), "Salir").press();
        return numarel.waitForExit(5s) == 0 ? 0 : 1;
    }

    XSession x;
    if (!x.launch({argv[1]})) {
        std::fprintf(stderr, "numarel mapped no window\n");
        return 1;
    }
    const XWindow window = x.waitForWindow(" Cuenta bancaria", 10s);
    x.focus(window);
    x.type("2100");
    x.key("Tab");
    x.type("0418");
    x.key("Tab");
    x.type("45");
    x.key("Tab");
    x.type("0200051332");
    shootX11(window, outdir + "/window.png");

    x.key("Tab"); // to Comprobar
    x.key("space");
    const XWindow box = x.waitForWindow("Numarel", 5s);
    shootX11(box, outdir + "/message.png");

    x.focus(box);
    x.key("Return");
    x.waitForUnmap(box, 5s);
    x.requestClose(window);
    return x.program().waitForExit(5s) == 0 ? 0 : 1;
}

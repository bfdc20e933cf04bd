# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Takes the README's screenshots of the real program: the window with a code
typed in, and the box that Comprobar opens. Run it inside uitools/session.sh.

- X11 (with a window manager, for the frames): ImageMagick's import takes each
  window, frame included.
- Wayland (weston, started with --debug): weston-screenshooter takes the
  screen, trimmed to the program's windows on the session's flat background.
- GNOME (mutter): the screen that mutter draws, once it shows the window (or
  the box) active and whole, cut to what the program's windows changed on it.

    screenshots.py NUMAREL OUTDIR
"""

import os
import subprocess
import sys
import tempfile

import desktop


def convert(image, *options, source="png"):
    return subprocess.run(
        ["convert", f"{source}:-", *options, "png:-"], input=image, check=True, capture_output=True
    ).stdout


class X11:
    names = ("window.png", "message.png")

    def shoot(self, window):
        import x11

        session = x11.Session()
        xid = session.find_window(window.name).id
        session.close()
        command = ["import", "-frame", "-window", str(xid), "png:-"]
        return desktop.settled(lambda: subprocess.run(command, check=True, capture_output=True).stdout)


class Weston:
    names = ("wayland.png", "wayland-message.png")

    def shoot(self, window):
        def screen():
            with tempfile.TemporaryDirectory() as folder:
                subprocess.run(["weston-screenshooter"], cwd=folder, check=True, capture_output=True)
                (shot,) = os.listdir(folder)
                with open(os.path.join(folder, shot), "rb") as f:
                    return f.read()

        # The session's background is flat (see weston.ini): trimmed, the windows remain.
        return convert(
            desktop.settled(screen), "-trim", "+repage", "-bordercolor", "#5e6b78", "-border", "16"
        )


class Gnome:
    names = ("gnome.png", "gnome-message.png")

    def __init__(self):
        self.empty = desktop.drawn_screen()

    def shoot(self, window):
        shot = desktop.screen_showing(self.empty, window, f'the compositor to draw "{window.name}"')
        x, y, width, height = desktop.changed_area(self.empty, shot)
        margin = 16
        left, top = max(x - margin, 0), max(y - margin, 0)
        crop = f"{width + 2 * margin}x{height + 2 * margin}+{left}+{top}"
        return convert(shot, "-crop", crop, "+repage", source="ppm")


def write(png, path):
    with open(path, "wb") as f:
        f.write(png)
    print(f"wrote {path}")


def main(numarel, outdir):
    if "NUMAREL_SESSION_SCREEN" in os.environ:
        camera = Gnome()
    elif desktop.is_x11():
        camera = X11()
    else:
        camera = Weston()
    program = desktop.Program(numarel)
    try:
        app = desktop.application(program.pid)
        window = desktop.window(app, desktop.TITLE)
        for label, part in zip(desktop.LABELS, ("2100", "0418", "45", "0200051332")):
            desktop.set_text(desktop.find(window, desktop.FIELD, label), part)
        write(camera.shoot(window), os.path.join(outdir, camera.names[0]))

        desktop.press(desktop.find(window, desktop.BUTTON, "Comprobar"))
        box = desktop.window(app, desktop.BOX_TITLE)
        write(camera.shoot(box), os.path.join(outdir, camera.names[1]))

        desktop.press(desktop.find(box, desktop.BUTTON, "Aceptar"))
        desktop.wait_for(lambda: not desktop.windows(app, desktop.BOX_TITLE), "the box to close")
        desktop.press(desktop.find(window, desktop.BUTTON, "Salir"))
        return program.exit_status()
    finally:
        program.stop()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} NUMAREL OUTDIR")
    sys.exit(main(os.path.abspath(sys.argv[1]), sys.argv[2]))

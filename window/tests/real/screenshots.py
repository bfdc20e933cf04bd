# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Takes the README's screenshots of the real program: the window with a code
typed in, and the box that Comprobar opens. On X11 (with a window manager, for
the frames) ImageMagick's import takes each window; on Wayland (weston, started
with --debug) weston-screenshooter takes the screen, cut down to the program's
windows. Run it inside uitools/session.sh.

    screenshots.py NUMAREL OUTDIR
"""

import os
import subprocess
import sys
import tempfile

import desktop


def settled(shoot):
    """A shot once drawing has finished: two shots in a row are the same."""
    last = [None]

    def same_again():
        shot = shoot()
        same, last[0] = shot == last[0], shot
        return shot if same else None

    return desktop.wait_for(same_again, "the screen to stop changing")


def x11_shot(title):
    import x11

    session = x11.Session()
    window = session.find_window(title).id
    session.close()
    return settled(
        lambda: subprocess.run(
            ["import", "-frame", "-window", str(window), "png:-"], check=True, capture_output=True
        ).stdout
    )


def wayland_shot():
    def screen():
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, check=True, capture_output=True)
            (shot,) = os.listdir(folder)
            with open(os.path.join(folder, shot), "rb") as f:
                return f.read()

    # The session's background is flat (see weston.ini): trimmed, the windows remain.
    return subprocess.run(
        ["convert", "png:-", "-trim", "+repage", "-bordercolor", "#5e6b78", "-border", "16", "png:-"],
        input=settled(screen),
        check=True,
        capture_output=True,
    ).stdout


def write(png, path):
    with open(path, "wb") as f:
        f.write(png)
    print(f"wrote {path}")


def main(numarel, outdir):
    program = desktop.Program(numarel)
    try:
        app = desktop.application(program.pid)
        window = desktop.window(app, desktop.TITLE)
        for label, part in zip(desktop.LABELS, ("2100", "0418", "45", "0200051332")):
            desktop.set_text(desktop.find(window, "text", label), part)
        x11 = desktop.is_x11()
        write(
            x11_shot(desktop.TITLE) if x11 else wayland_shot(),
            os.path.join(outdir, "window.png" if x11 else "wayland.png"),
        )

        desktop.press(desktop.find(window, "push button", "Comprobar"))
        box = desktop.window(app, desktop.BOX_TITLE)
        write(
            x11_shot(desktop.BOX_TITLE) if x11 else wayland_shot(),
            os.path.join(outdir, "message.png" if x11 else "wayland-message.png"),
        )

        desktop.press(desktop.find(box, "push button", "Aceptar"))
        desktop.wait_for(lambda: not desktop.windows(app, desktop.BOX_TITLE), "the box to close")
        desktop.press(desktop.find(window, "push button", "Salir"))
        return program.exit_status()
    finally:
        program.stop()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} NUMAREL OUTDIR")
    sys.exit(main(os.path.abspath(sys.argv[1]), sys.argv[2]))

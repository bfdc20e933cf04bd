# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""The README's pictures of the real program, where a folder for them is
given (--screenshots; scripts/screenshots.sh gives it): the window with a code
typed in, and the box that Comprobar opens.

- X11 with a window manager (the frames are part of the picture): ImageMagick's
  import takes each window, frame included.
- Wayland (weston, started with --debug): weston-screenshooter takes the
  screen, trimmed to the program's windows on the session's flat background.
- GNOME (mutter): the screen that mutter draws, once it shows the window (or
  the box) active and whole, cut to what the program's windows changed on it.
"""

import os
import subprocess
import tempfile

import pytest

import desktop


def convert(image, *options, source="png"):
    return subprocess.run(
        ["convert", f"{source}:-", *options, "png:-"], input=image, check=True, capture_output=True
    ).stdout


class X11:
    names = ("window.png", "message.png")

    def shoot(self, window):
        import x11

        screen = x11.Screen()
        xid = screen.find_window(window.name).id
        screen.close()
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


@pytest.fixture
def camera(request):
    """What takes the pictures in this session, ready before the program starts."""
    if not request.config.getoption("--screenshots"):
        pytest.skip("no folder for the README's pictures given")
    if "NUMAREL_SESSION_SCREEN" in os.environ:
        return Gnome()
    if not desktop.is_x11():
        return Weston()
    import x11

    screen = x11.Screen()
    framed = screen.has_window_manager()
    screen.close()
    if not framed:
        pytest.skip("no window manager to draw the windows' frames")
    return X11()


def test_screenshots(request, camera, window):
    folder = request.config.getoption("--screenshots")
    window.fill("2100", "0418", "45", "0200051332")
    with open(os.path.join(folder, camera.names[0]), "wb") as f:
        f.write(camera.shoot(window.frame))
    box = window.check()
    with open(os.path.join(folder, camera.names[1]), "wb") as f:
        f.write(camera.shoot(box))
    window.accept(box)

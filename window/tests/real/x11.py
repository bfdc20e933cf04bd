# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
"""Real keys and clicks on X11 (xdotool, through the XTest extension), and the
window properties that a window manager reads (python-xlib)."""

import subprocess

from Xlib import X, Xatom, Xutil, display, error, protocol

import desktop


def xdotool(*args):
    # Bounded: some of its commands wait on the X server or the window manager.
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True, timeout=30).stdout


def key(*keys):
    """Presses keys one after the other: "Tab", "Return", "ctrl+z", "shift+Tab"..."""
    xdotool("key", "--clearmodifiers", "--delay", "20", *keys)


def type_text(text):
    xdotool("type", "--clearmodifiers", "--delay", "12", text)


def click(control, button=1, at="centre"):
    """Clicks a control where the accessibility bus says it is: its centre, or
    near its right end (where a click in a field puts the cursor after the text)."""
    x, y, width, height = desktop.extents(control)
    across = width // 2 if at == "centre" else width - 4
    xdotool("mousemove", str(x + across), str(y + height // 2), "click", str(button))


def own_selection(text, selection):
    """Makes text the X selection ("primary") or the clipboard, as another
    program holds it: xclip serves it until something else takes it over."""
    subprocess.run(
        ["xclip", "-selection", selection, "-target", "UTF8_STRING"], input=text.encode(), check=True
    )


class Screen:
    """The X server and its windows."""

    # _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    MOTIF_FUNCTIONS = 1
    FUNC_ALL, FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 1, 8, 16, 32

    def __init__(self, pid=None):
        """pid, if given, is the program's: only its own windows are found, not
        the frames that a window manager draws around them with their titles
        (mutter from version 44 on, in a client of its own)."""
        self.display = display.Display()
        self.root = self.display.screen().root
        self.pid = pid

    def close(self):
        self.display.close()

    def _atom(self, name):
        return self.display.intern_atom(name)

    def _title(self, window):
        name = window.get_full_text_property(self._atom("_NET_WM_NAME"), self._atom("UTF8_STRING"))
        return name if name is not None else window.get_wm_name()

    def _pid(self, window):
        pid = window.get_full_property(self._atom("_NET_WM_PID"), Xatom.CARDINAL)
        return pid.value[0] if pid else None

    def _windows(self, parent):
        try:
            children = parent.query_tree().children
        except error.BadWindow:  # a window that went away on the way
            return
        for child in children:
            yield child
            yield from self._windows(child)

    def windows_titled(self, title):
        """Every window with exactly this title, mapped or not."""
        found = []
        for window in self._windows(self.root):
            try:
                if self._title(window) == title and self.pid in (None, self._pid(window)):
                    found.append(window)
            except Exception:  # a window that went away on the way
                continue
        return found

    def find_window(self, title, timeout=10.0):
        """The viewable client window with exactly this title (below any frame)."""

        def viewable():
            for window in self.windows_titled(title):
                try:
                    if window.get_attributes().map_state == X.IsViewable:
                        return window
                except Exception:
                    continue
            return None

        return desktop.wait_for(viewable, f'an X window titled "{title}"', timeout)

    def gone(self, window, timeout=10.0):
        def unmapped():
            try:
                return window.get_attributes().map_state != X.IsViewable
            except Exception:  # destroyed
                return True

        desktop.wait_for(unmapped, "the window to go", timeout)

    def has_window_manager(self):
        return (
            self.root.get_full_property(self._atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType) is not None
        )

    def stacking(self):
        """The managed windows, bottom to top, as the window manager stacks them."""
        stack = self.root.get_full_property(self._atom("_NET_CLIENT_LIST_STACKING"), Xatom.WINDOW)
        return list(stack.value) if stack else []

    def focus(self, window):
        xdotool("windowfocus", "--sync", str(window.id))

    def resize(self, window, width, height):
        xdotool("windowsize", "--sync", str(window.id), str(width), str(height))

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def transient_for(self, window):
        parent = window.get_wm_transient_for()
        return parent.id if parent else None

    def normal_hints(self, window):
        return window.get_wm_normal_hints()

    def asks_for_position(self, window):
        hints = self.normal_hints(window)
        return bool(hints and hints.flags & (Xutil.USPosition | Xutil.PPosition))

    def frame_offers(self, window):
        """What the window lets its frame offer: minimise, maximise, close."""
        hints = window.get_full_property(self._atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        if not hints or not hints.value[0] & self.MOTIF_FUNCTIONS:
            return {"minimize": True, "maximize": True, "close": True}
        functions = hints.value[1]
        # With FUNC_ALL set, the other bits name what is taken away.
        every = bool(functions & self.FUNC_ALL)

        def offers(bit):
            return every != bool(functions & bit)

        return {
            "minimize": offers(self.FUNC_MINIMIZE),
            "maximize": offers(self.FUNC_MAXIMIZE),
            "close": offers(self.FUNC_CLOSE),
        }

    def icon_sizes(self, window):
        """The sizes in _NET_WM_ICON: width, height and the pixels, for each."""
        icon = window.get_full_property(self._atom("_NET_WM_ICON"), Xatom.CARDINAL)
        data = list(icon.value) if icon else []
        sizes, i = [], 0
        while i + 2 <= len(data):
            width, height = data[i], data[i + 1]
            i += 2 + width * height
            if i > len(data):
                break
            sizes.append((width, height))
        return sizes

    def request_close(self, window):
        """Asks the window to close, as a window manager's close control does."""
        protocols = self._atom("WM_PROTOCOLS")
        delete = self._atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(event)
        self.display.flush()

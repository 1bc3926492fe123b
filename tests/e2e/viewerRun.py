"""One run of the real viewer: a folder of its own holding a copy of the
binary and the fixture mesh files (the viewer reads the folder it runs
from), the process, and its window as the window manager shows it.

SNGVIEW names the viewer: the Linux `sngview`, or the Windows `sngview.exe`,
which runs under Wine (the loader named by WINE, in the Wine session that
scripts/wineSession sets up) and whose window is also asked of Win32 itself
through the helper named by WINDOW_INFO."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import windowImage
from sceneGeometry import BACKGROUND
from x11Session import E2eError, X11Session, wait_until

TITLE = "Olvex Ejemplo 2 (Arrays)"
OUTER_SIZE = (648, 507)
OVERLAY_BAND = 32  # rows at the bottom that hold the overlay texts


def viewer_binary():
    path = os.environ.get("SNGVIEW")
    if not path or not os.access(path, os.X_OK):
        raise E2eError("SNGVIEW must name the built sngview binary")
    return path


def under_wine():
    return viewer_binary().lower().endswith(".exe")


def wine_loader():
    loader = os.environ.get("WINE")
    if not loader or not os.access(loader, os.X_OK):
        raise E2eError("WINE must name the wine loader (scripts/wineSession sets it)")
    return loader


def viewer_command(binary):
    return [wine_loader(), binary] if under_wine() else [binary]


def windows_path(path):
    """A path as a program under Wine sees it: the Unix root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def native_path(path):
    """A path as the viewer under test names it in its messages."""
    return windows_path(path) if under_wine() else path


def parse_window_info(line):
    """The helper's line as a dict: the rectangles and the frame as tuples,
    the styles read as hexadecimal, the rest as numbers."""
    words, info = line.split(), {}
    while words:
        name = words.pop(0)
        count = 4 if name in ("outer", "client", "frame") else 1
        base = 16 if name.lower().endswith("style") else 10
        numbers = tuple(int(word, base) for word in words[:count])
        del words[:count]
        info[name] = numbers if count > 1 else numbers[0]
    return info


class Viewer:
    def __init__(self, session, write_fixture):
        self.session = session
        self.folder = tempfile.mkdtemp(prefix="case-", dir=session.folder)
        self.binary = os.path.join(self.folder, os.path.basename(viewer_binary()))
        shutil.copy2(viewer_binary(), self.binary)
        write_fixture(self.folder)
        self._stdout = open(os.path.join(self.folder, "stdout"), "wb")
        self._stderr = open(os.path.join(self.folder, "stderr"), "wb")
        # Started from another folder, so a viewer that read the working
        # directory instead of its own would find no mesh.
        self.process = session.spawn(viewer_command(self.binary), stdout=self._stdout,
                                     stderr=self._stderr, cwd=session.folder)
        self.window = None

    def stop(self):
        X11Session.stop(self.process)
        self._stdout.close()
        self._stderr.close()

    def stderr(self):
        self._stderr.flush()
        with open(os.path.join(self.folder, "stderr")) as f:
            return f.read()

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        """The exit status, once the process ends within `timeout` seconds."""
        try:
            return self.process.wait(timeout)
        except Exception:
            raise E2eError(f"the viewer still runs after {timeout} s") from None

    def wait_window(self, timeout=30, first_frame=True):
        """The viewer's top-level window once it is mapped, placed and (with
        `first_frame`) showing a frame: until the first buffer swap the window
        shows whatever lay on the screen there, so the case fixtures keep the
        top-left corner empty and the background colour there tells."""
        def mapped():
            if not self.running():
                raise E2eError(f"the viewer ended ({self.process.returncode}): {self.stderr()}")
            for window in self.session.windows_of_pid(self.process.pid):
                if self.session.geometry(window)[4] == "IsViewable":
                    return window
            return None
        self.window = wait_until(mapped, timeout, "the viewer's window to be mapped")
        wait_until(lambda: (self.outer_rect() or ())[:2] == (0, 0), 5, "the window to be placed")
        if first_frame:
            background = [round(255 * c) for c in BACKGROUND]
            wait_until(lambda: all(abs(a - b) <= 1 for a, b in zip(self.grab().pixel(0, 0), background)),
                       timeout, "the first frame")
        # A few frames more, so that placement and showing are behind it.
        time.sleep(0.3)
        return self.window

    def wait_focus(self, timeout=5):
        def focused():
            if self.session.focused_window() == self.window:
                return True
            # Openbox gives new windows the focus; a click makes sure of it
            # and lands in the client area, where it does nothing.
            x, y, width, height, _ = self.session.geometry(self.window)
            self.session.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
            return self.session.focused_window() == self.window
        wait_until(focused, timeout, "the viewer's window to have the keyboard focus", 0.2)

    def client_geometry(self):
        return self.session.geometry(self.window)

    def frame_geometry(self):
        return self.session.geometry(self.session.frame_of(self.window))

    def win32_window(self):
        """What Win32 says of the window (see win32/windowInfo.cpp), or None
        while it has no visible one."""
        helper = os.environ.get("WINDOW_INFO")
        if not helper:
            raise E2eError("WINDOW_INFO must name the windowInfo.exe helper")
        result = subprocess.run([wine_loader(), helper, windows_path(self.binary)], env=self.session.env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)
        return parse_window_info(result.stdout) if result.returncode == 0 else None

    def outer_rect(self):
        """(x, y, width, height) of the window's outer rectangle, frame and
        caption included. On X that is the window manager's frame; under Wine
        it is the Win32 window rectangle: Wine leaves the frame to the X
        window manager, whose own frame around the window is not the
        program's to judge. None while it cannot be told."""
        if not under_wine():
            return self.frame_geometry()[:4]
        info = self.win32_window()
        return info["outer"] if info else None

    def frame_insets(self):
        """(left, top, right, bottom): what the frame and caption take of the
        outer rectangle. On X the window manager's frame extents; under Wine
        Win32's frame metrics for the window's style."""
        if not under_wine():
            left, right, top, bottom = self.session.cardinals(self.window, "_NET_FRAME_EXTENTS")
            return left, top, right, bottom
        return self.win32_window()["frame"]

    def grab(self):
        return windowImage.grab(self.session, self.window)

    def still_image(self, timeout=5, pause=0.3):
        """An image that is the same, above the overlay band, in two grabs
        `pause` seconds apart (the frame-rate text may change meanwhile)."""
        band = OVERLAY_BAND
        previous = [self.grab()]

        def settled():
            time.sleep(pause)
            image = self.grab()
            same = (image.width, image.height) == (previous[0].width, previous[0].height) and \
                image.rows(0, image.height - band) == previous[0].rows(0, image.height - band)
            previous[0] = image
            return image if same else None
        return wait_until(settled, timeout, "the picture to stand still", 0)


class ViewerCase(unittest.TestCase):
    """Cases of one file share an X server and window manager; each case
    starts its own viewer and ends it."""

    session = None

    @classmethod
    def setUpClass(cls):
        cls.session = X11Session().__enter__()
        # A class cleanup runs even when the rest of a subclass's set-up fails.
        cls.addClassCleanup(cls.session.close)

    def start_viewer(self, write_fixture):
        viewer = Viewer(self.session, write_fixture)
        self.addCleanup(viewer.stop)
        return viewer

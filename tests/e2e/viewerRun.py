"""One run of the real viewer: a folder of its own holding a copy of the
binary and the fixture mesh files (the viewer reads the folder it runs
from), the process, and its window as the window manager shows it."""

import os
import shutil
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


class Viewer:
    def __init__(self, session, write_fixture):
        self.session = session
        self.folder = tempfile.mkdtemp(prefix="case-", dir=session.folder)
        self.binary = os.path.join(self.folder, "sngview")
        shutil.copy2(viewer_binary(), self.binary)
        write_fixture(self.folder)
        self._stdout = open(os.path.join(self.folder, "stdout"), "wb")
        self._stderr = open(os.path.join(self.folder, "stderr"), "wb")
        # Started from another folder, so a viewer that read the working
        # directory instead of its own would find no mesh.
        self.process = session.spawn([self.binary], stdout=self._stdout, stderr=self._stderr,
                                     cwd=session.folder)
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
        wait_until(lambda: self.frame_geometry()[:2] == (0, 0), 5, "the frame to be placed")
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

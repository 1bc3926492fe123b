"""The desktop viewer's own picture of a mesh, for the page to be held to:
the built sngview (SNGVIEW) in an X server of its own with openbox, its
client area sized to the page's canvas."""

import os

import overlayText
from pageHarness import CANVAS_SIZE, cannot_run
from viewerRun import Viewer
from x11Session import wait_until


class DesktopViewer:
    """One run of the desktop viewer on the mesh `write_fixture` writes into
    its folder, its client area 640 x 480 like the page's canvas."""

    def __init__(self, session, write_fixture):
        if not os.access(os.environ.get("SNGVIEW", ""), os.X_OK):
            cannot_run("SNGVIEW must name the desktop sngview")
        self.session = session
        self.viewer = Viewer(session, write_fixture)
        self.viewer.wait_window(timeout=60)
        window = str(self.viewer.window)
        session.xdotool("windowsize", window, str(CANVAS_SIZE[0]), str(CANVAS_SIZE[1]))
        wait_until(lambda: tuple(session.geometry(self.viewer.window)[2:4]) == CANVAS_SIZE, 10,
                   "the desktop viewer's client area to be 640 x 480")

    def picture(self):
        """A still picture of a frame drawn at 640 x 480. On a loaded machine a
        frame can take longer than the pause between two grabs, so a frame
        drawn before the resize can look still; it shows the overlay's texts
        where a 640 x 480 frame does not."""
        glyphs = overlayText.Glyphs(self.session)

        def drawn_at_canvas_size():
            image = self.viewer.still_image(timeout=20)
            texts = overlayText.left_text(glyphs, image) + overlayText.right_text(glyphs, image)
            return image if texts and "?" not in texts else None
        return wait_until(drawn_at_canvas_size, 60, "a still picture drawn at 640 x 480")

    def stop(self):
        self.viewer.stop()


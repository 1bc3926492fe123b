"""The viewer under a window manager that announces that it answers requests
for the frame it will draw (_NET_REQUEST_FRAME_EXTENTS) and never answers
one. The viewer's wait for the answer is bounded, so its window still shows,
at the top-left corner with the whole outer size as its client area (no
frame), and draws, within a few seconds; a wait for an answer that never
comes would keep it hidden."""

import os
import time
import unittest

import caseMain
import sceneGeometry as geo
from viewerRun import OUTER_SIZE, Viewer
from x11Session import E2eError, X11Session

# Far above the viewer's own half-second wait and its start-up, far below
# "for ever"; generous for a loaded two-core machine.
BOUND = 15


def silent_window_manager():
    path = os.environ.get("SILENT_WINDOW_MANAGER")
    if not path or not os.access(path, os.X_OK):
        raise E2eError("SILENT_WINDOW_MANAGER must name the built silentWindowManager")
    return path


class SilentWindowManager(unittest.TestCase):
    def test_window_shows_and_draws_within_a_bound(self):
        with X11Session(window_manager=[silent_window_manager()]) as session:
            self.assertIn("_NET_REQUEST_FRAME_EXTENTS", session.run("xprop", "-root", "_NET_SUPPORTED"))
            started = time.monotonic()
            viewer = Viewer(session, geo.small_triangle)
            try:
                viewer.wait_window(timeout=BOUND)
                self.assertLess(time.monotonic() - started, BOUND)
                self.assertEqual(viewer.client_geometry(), (0, 0, *OUTER_SIZE, "IsViewable"))
                self.assertIsNone(session.property_of(viewer.window, "_NET_FRAME_EXTENTS"))
                self.assertTrue(viewer.running())
                self.assertEqual(viewer.stderr(), "")
            finally:
                viewer.stop()


if __name__ == "__main__":
    caseMain.main()

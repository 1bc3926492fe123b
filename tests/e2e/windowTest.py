"""The viewer's window as the window manager shows it: its exact title, its
outer frame at the screen's top-left corner with the outer size 648 x 507,
the client area what openbox's frame leaves of that, and no other top-level
window (the bitmap font library must open none)."""

import unittest

import sceneGeometry as geo
from viewerRun import OUTER_SIZE, TITLE, Viewer, ViewerCase


class Window(ViewerCase):
    """One viewer serves every case here: they only look at it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.viewer = Viewer(cls.session, geo.small_triangle)
        cls.addClassCleanup(cls.viewer.stop)
        cls.viewer.wait_window()

    def test_title(self):
        window = self.viewer.window
        self.assertEqual(self.session.property_of(window, "_NET_WM_NAME"), f'"{TITLE}"')
        self.assertEqual(self.session.property_of(window, "WM_NAME"), f'"{TITLE}"')

    def test_outer_frame_at_top_left_with_outer_size(self):
        x, y, width, height, state = self.viewer.frame_geometry()
        self.assertEqual((x, y, width, height, state), (0, 0, *OUTER_SIZE, "IsViewable"))

    def test_client_area_is_what_the_frame_leaves(self):
        left, right, top, bottom = self.session.cardinals(self.viewer.window, "_NET_FRAME_EXTENTS")
        self.assertGreater(top, 0, "openbox draws a title bar")
        x, y, width, height, _ = self.viewer.client_geometry()
        self.assertEqual((x, y), (left, top))
        self.assertEqual((width, height), (OUTER_SIZE[0] - left - right, OUTER_SIZE[1] - top - bottom))

    def test_only_one_top_level_window(self):
        window = self.viewer.window
        self.assertEqual(self.session.client_list(), [window])
        self.assertEqual(self.session.windows_of_pid(self.viewer.process.pid), [window])
        self.assertEqual(self.session.viewable_top_levels(), [self.session.frame_of(window)])


if __name__ == "__main__":
    unittest.main()

"""The viewer's window as the window manager shows it: its exact title, its
outer rectangle at the screen's top-left corner with the outer size 648 x 507,
the client area what the frame leaves of that, and no other top-level window
(the bitmap font library must open none). On X the outer rectangle is
openbox's frame; under Wine it is the Win32 window rectangle, and the client
area what Wine's frame metrics leave, on the screen where Win32 says."""

import caseMain
import sceneGeometry as geo
from viewerRun import OUTER_SIZE, TITLE, Viewer, ViewerCase, under_wine

WS_OVERLAPPEDWINDOW = 0x00CF0000
CS_OWNDC = 0x0020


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

    def test_outer_rectangle_at_top_left_with_outer_size(self):
        self.assertEqual(self.viewer.outer_rect(), (0, 0, *OUTER_SIZE))
        self.assertEqual(self.viewer.frame_geometry()[4], "IsViewable")

    def test_client_area_is_what_the_frame_leaves(self):
        left, top, right, bottom = self.viewer.frame_insets()
        self.assertGreater(top, 0, "the frame has a caption")
        outer_x, outer_y, outer_width, outer_height = self.viewer.outer_rect()
        x, y, width, height, _ = self.viewer.client_geometry()
        self.assertEqual((x, y), (outer_x + left, outer_y + top))
        self.assertEqual((width, height), (outer_width - left - right, outer_height - top - bottom))

    # Win32's own view of the window: the Windows build's alone.
    if under_wine():
        def test_win32_window_is_the_one_on_the_screen(self):
            info = self.viewer.win32_window()
            self.assertEqual(info["style"] & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW, hex(info["style"]))
            self.assertTrue(info["classStyle"] & CS_OWNDC, "a private device context")
            self.assertEqual((info["iconic"], info["zoomed"]), (0, 0))
            # The client rectangle Win32 reports is where the X window lies.
            self.assertEqual(info["client"], self.viewer.client_geometry()[:4])
            # Wine's default frame metrics: a 4-pixel border and a 19-pixel caption.
            self.assertEqual(info["client"][2:], (640, 480))

    def test_only_one_top_level_window(self):
        window = self.viewer.window
        self.assertEqual(self.session.client_list(), [window])
        frame = self.session.frame_of(window)
        if not under_wine():
            self.assertEqual(self.session.windows_of_pid(self.viewer.process.pid), [window])
            self.assertEqual(self.session.viewable_top_levels(), [frame])
            return
        # Wine gives every GUI thread an unmapped input-method window and
        # keeps a mapped 1 x 1 window of its own off the screen's corner:
        # the program's windows are the mapped ones and the visible Win32 ones.
        mapped = [w for w in self.session.windows_of_pid(self.viewer.process.pid)
                  if self.session.geometry(w)[4] == "IsViewable"]
        self.assertEqual(mapped, [window])
        self.assertEqual([w for w in self.session.viewable_top_levels()
                          if self.session.geometry(w)[2:4] != (1, 1)], [frame])
        self.assertEqual(self.viewer.win32_window()["windows"], 1)


if __name__ == "__main__":
    caseMain.main()

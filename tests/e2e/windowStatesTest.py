"""The real viewer through what the window manager does to its window:
minimize and restore, maximize by a double click on the title bar, and a
resize by dragging the frame's corner. It keeps running, the overlay texts
keep their offsets from the bottom corners, and the picture is the start
view projected with the new client area's aspect ratio."""

import time

import caseMain
import overlayText
import pictureTest
import sceneGeometry as geo
from viewerRun import OUTER_SIZE, ViewerCase
from x11Session import E2eError, wait_until


class WindowStates(ViewerCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.glyphs = overlayText.Glyphs(cls.session)

    def start(self):
        self.positions, self.colors = pictureTest.triangle(clockwise=True)
        viewer = self.start_viewer(lambda f: geo.write_mesh(f, self.positions, self.colors))
        viewer.wait_window()
        return viewer

    def wait_client(self, viewer, condition, what):
        return wait_until(lambda: condition(viewer.client_geometry()), 5, what)

    def by_window_manager(self, viewer, gesture, condition, what):
        """Makes a mouse gesture on the frame until the client geometry meets
        `condition`. A window manager busy with the frame may miss a gesture
        made the moment the frame is up, so it gets three tries."""
        for attempt in range(3):
            gesture()
            try:
                return wait_until(lambda: condition(viewer.client_geometry()), 2, what)
            except E2eError:
                if attempt == 2:
                    raise

    def check_view(self, viewer, size):
        self.assertTrue(viewer.running(), viewer.stderr())
        x, y, width, height, state = viewer.client_geometry()
        self.assertEqual(((width, height), state), (size, "IsViewable"))
        image = viewer.still_image()
        self.assertEqual((image.width, image.height), size)
        mismatches, inside = pictureTest.compare_picture(image, self.positions, self.colors,
                                                         step=1 if width < 700 else 2)
        self.assertEqual(mismatches[:5], [], f"{len(mismatches)} pixels differ at {size}")
        self.assertGreater(inside, 1000)
        left, right, _ = overlayText.read_overlay(self.glyphs, viewer)
        self.assertEqual(left, "3 verts")
        self.assertRegex(right, r"^fps (\d+\.\d|\d{6})$")

    def test_minimize_and_restore(self):
        viewer = self.start()
        size = viewer.client_geometry()[2:4]
        self.session.xdotool("windowminimize", str(viewer.window))
        self.wait_client(viewer, lambda g: g[4] == "IsUnMapped", "the window to be minimized")
        time.sleep(0.5)
        self.assertTrue(viewer.running(), "the viewer runs on while minimized")
        self.session.xdotool("windowactivate", str(viewer.window))
        # Openbox animates the restore; it ends with the window back in place.
        wait_until(lambda: viewer.frame_geometry()[4] == "IsViewable" and
                   viewer.outer_rect() == (0, 0, *OUTER_SIZE), 5, "the window to be restored where it was")
        self.check_view(viewer, size)

    def test_maximize_by_double_click_on_the_title_bar(self):
        viewer = self.start()

        def double_click_title():
            self.session.xdotool("mousemove", "300", "10", "click", "--repeat", "2", "--delay", "80", "1")
        x, y, width, height, _ = self.by_window_manager(
            viewer, double_click_title,
            lambda g: g[2] > OUTER_SIZE[0] and g[3] > OUTER_SIZE[1] and g, "the window to be maximized")
        self.check_view(viewer, (width, height))

    def test_resize_by_dragging_the_frame_corner(self):
        viewer = self.start()
        old = viewer.client_geometry()[2:4]
        # Just inside the bottom-right corner of the window manager's frame.
        frame_x, frame_y, frame_width, frame_height, _ = viewer.frame_geometry()
        corner_x, corner_y = frame_x + frame_width - 2, frame_y + frame_height - 2

        def drag_corner():
            self.session.xdotool("mousemove", str(corner_x), str(corner_y), "mousedown", "1",
                                 "mousemove", str(corner_x + 60), str(corner_y + 40), "sleep", "0.1",
                                 "mousemove", str(corner_x + 250), str(corner_y + 80), "sleep", "0.1",
                                 "mouseup", "1")
        x, y, width, height, _ = self.by_window_manager(
            viewer, drag_corner, lambda g: g[2] > old[0] + 100 and g[3] > old[1] + 20 and g,
            "the window to grow")
        # Wider by much more than taller: the aspect ratio changed.
        self.assertGreater(width / height, old[0] / old[1] + 0.1)
        self.check_view(viewer, (width, height))


if __name__ == "__main__":
    caseMain.main()

"""The page's keys fly the camera as on the desktop: each key held for a
moment moves a triangle in front of the start camera the way its effect
says (closer, farther, across, up or down the view), the main keyboard's
minus and plus do nothing, and Esc stops the viewer and says so on the page.

Movement is paced by real time (a turn runs at five radians a second), and
a busy machine draws frames late: a key pressed and released between two
frames does nothing, one held over a long frame may turn the triangle out
of view. So a key that did nothing is held again for twice as long, and
one that lost the triangle for half as long, a few times at most."""

import time

# First: it puts the end-to-end cases' modules on the path.
from pageHarness import PageCase, main, selenium_input

import sceneGeometry as geo
from viewerRun import OVERLAY_BAND

ActionChains, Keys = selenium_input()

MOVE, TURN = 0.2, 0.05  # seconds a key is first held
TRIES = 5


def triangle(folder):
    """A red triangle 300 units ahead, a fifth of the view wide."""
    camera = geo.Camera()
    corners = [camera.in_front(300.0, r, u) for r, u in [(-30.0, -20.0), (0.0, 30.0), (30.0, -20.0)]]
    geo.write_mesh(folder, corners, [(1.0, 0.0, 0.0)] * 3)


def red_area(image):
    """(pixels, mean column, mean row) of the triangle above the overlay, or
    None when it is out of view."""
    count = sum_x = sum_y = 0
    for y in range(image.height - OVERLAY_BAND):
        for x in range(image.width):
            r, g, b = image.pixel(x, y)
            if r > 150 and g < 80 and b < 80:
                count += 1
                sum_x += x
                sum_y += y
    return (count, sum_x / count, sum_y / count) if count else None


class CameraKeys(PageCase):
    def start(self):
        folder = self.page_folder()
        triangle(folder.path)
        self.open_page(folder)
        self.wait_running()
        return red_area(self.browser.still_canvas())

    def hold(self, key, seconds):
        ActionChains(self.browser.driver).key_down(key).pause(seconds).key_up(key).perform()

    def dispatch(self, key, code, seconds):
        """Key events as a keyboard of another layout sends them."""
        self.browser.driver.execute_script("""
            const init = {key: arguments[0], code: arguments[1], bubbles: true};
            window.dispatchEvent(new KeyboardEvent('keydown', init));
            setTimeout(() => window.dispatchEvent(new KeyboardEvent('keyup', init)), arguments[2]);
        """, key, code, seconds * 1000)
        time.sleep(seconds)

    def moved(self, press, seconds):
        """(before, after) of a fresh viewer's triangle for `press(seconds)`,
        held longer or shorter until the triangle moved and stayed in view."""
        for _ in range(TRIES):
            before = self.start()
            self.assertIsNotNone(before, "the triangle is not in view at the start")
            press(seconds)
            after = red_area(self.browser.still_canvas())
            if after is None:
                seconds /= 2
            elif after == before:
                seconds *= 2
            else:
                return before, after
        self.fail(f"the key moved nothing in view in {TRIES} tries (held {seconds} s at last)")

    def check_move(self, before, after, area, column, row):
        """The triangle's area grew or shrank, it went right or left, down or
        up the view, as said (None: no matter)."""
        if area == "grows":
            self.assertGreater(after[0], before[0] * 1.05)
        if area == "shrinks":
            self.assertLess(after[0], before[0] / 1.05)
        if column is not None:
            self.assertGreater((after[1] - before[1]) * (1 if column == "right" else -1), 3)
        if row is not None:
            self.assertGreater((after[2] - before[2]) * (1 if row == "down" else -1), 3)

    def test_each_key_moves_the_camera_its_way(self):
        # (key, what happens to the triangle's area, its column, its row)
        cases = [
            ("w", "grows", None, None),
            (Keys.ARROW_UP, "grows", None, None),
            ("s", "shrinks", None, None),
            (Keys.ARROW_DOWN, "shrinks", None, None),
            ("a", None, "right", None),
            (Keys.ARROW_LEFT, None, "right", None),
            ("d", None, "left", None),
            (Keys.ARROW_RIGHT, None, "left", None),
            ("q", None, None, "down"),
            # The keypad's minus raises the eye, its plus lowers it.
            (Keys.SUBTRACT, None, None, "down"),
            (Keys.ADD, None, None, "up"),
        ]
        for key, area, column, row in cases:
            with self.subTest(key=repr(key)):
                before, after = self.moved(lambda seconds: self.hold(key, seconds), MOVE if area else TURN)
                self.check_move(before, after, area, column, row)

    def test_letters_go_by_their_label_wherever_the_key_sits(self):
        # As a French keyboard sends them: W where a US keyboard has Z, A
        # where it has Q, Q where it has A; and with no keyCode at all.
        cases = [("w", "KeyZ", "grows", None, None), ("a", "KeyQ", None, "right", None),
                 ("q", "KeyA", None, None, "down")]
        for key, code, area, column, row in cases:
            with self.subTest(key=key, code=code):
                before, after = self.moved(lambda seconds: self.dispatch(key, code, seconds),
                                           MOVE if area else TURN)
                self.check_move(before, after, area, column, row)

    def test_the_main_keyboards_minus_and_plus_do_nothing(self):
        before = self.start()
        for key in ("-", "+", "="):
            self.hold(key, MOVE)
        self.assertEqual(red_area(self.browser.still_canvas()), before)

    def test_esc_stops_the_viewer_and_the_page_says_so(self):
        self.start()
        # Long enough for a frame to see it held, however late frames come.
        self.hold(Keys.ESCAPE, 1.0)
        message = self.browser.wait_state("status", ("stopped",), 10)
        self.assertIn("Esc", message)
        self.assertIn("Reload the page", message)
        # The viewer is gone, as its window would be: no frame follows.
        stopped = self.browser.canvas()
        self.hold("w", MOVE)
        time.sleep(0.3)
        self.assertEqual(self.browser.canvas().rgb, stopped.rgb)


if __name__ == "__main__":
    main()

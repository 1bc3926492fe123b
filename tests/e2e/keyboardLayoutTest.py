"""The keys steer by their labels on any X keyboard layout: W, S, A, D, Q and
Z sent by keysym act as labelled on a US, French and German keyboard, and
keypad 8 steers only with NumLock off. The scene is the ring of posts of the
keys cases, but tall, each post's part below the eye in one shared colour:
the top of that colour is the horizon, which tells the pitch even when it
leaves the view."""

import ctypes
import math

import caseMain
from keysTest import PALETTE, POSTS, RADIUS, offset, post_ring, posts_in
from viewerRun import OVERLAY_BAND, ViewerCase, under_wine
from x11Session import wait_until

# Posts rise to 25 degrees above the eye: in view when the view tilts up to
# its limit (45 degrees, the view 30 either side of that), yet clear of the
# top-left corner at the start, where the first frame shows. Their part below
# the eye reaches 60 degrees down: in view at the lower limit.
POST_TOP = RADIUS * math.tan(math.radians(25))
POST_BOTTOM = -RADIUS * math.tan(math.radians(60))
BELOW_EYE = (0.25, 0.25, 0.25)  # in no post's palette, nor the background
_BELOW_EYE_BYTES = bytes(round(255 * c) for c in BELOW_EYE)
assert BELOW_EYE not in PALETTE

# Where the keycode of the key at the US W position sits in the keymap the
# server loads (evdev); it carries Z on a French keyboard.
US_W_KEYCODE = "25"


def tall_post_ring(folder):
    post_ring(folder, bands=((0.0, POST_TOP, None), (POST_BOTTOM, 0.0, BELOW_EYE)))


class View:
    """What a picture of the ring tells: the post nearest the middle, its
    width, and the horizon's row (0 when it lies above the view, the height
    of the picture when below)."""

    def __init__(self, image):
        self.posts = posts_in(image)
        self.ahead = min(self.posts, key=lambda k: abs(self.posts[k].centre - image.width / 2),
                         default=None)
        rows = image.height - OVERLAY_BAND
        self.horizon = next((row for row in range(rows) if self._below_eye_in(image.rows(row, row + 1))),
                            rows)

    @staticmethod
    def _below_eye_in(line):
        at = line.find(_BELOW_EYE_BYTES)
        while at >= 0 and at % 3:
            at = line.find(_BELOW_EYE_BYTES, at + 1)
        return at >= 0

    def width(self, k):
        return self.posts[k].right - self.posts[k].left


# What each key does to the view: (key, seconds held, check of before and after).
def _forward(case, before, after):
    case.assertEqual(after.ahead, before.ahead, "moving keeps the heading")
    case.assertGreater(after.width(after.ahead) / before.width(before.ahead), 1.1, "the post ahead comes nearer")


def _back(case, before, after):
    case.assertEqual(after.ahead, before.ahead, "moving keeps the heading")
    case.assertLess(after.width(after.ahead) / before.width(before.ahead), 0.9, "the post ahead goes away")


def _turn(side):
    def check(case, before, after):
        # A fifth of a second of turning covers a few posts, well short of
        # half the ring.
        case.assertIn(offset(after.ahead - before.ahead) * side, range(1, POSTS // 2),
                      f"post {after.ahead} ahead after post {before.ahead}")
    return check


def _look_up(case, before, after):
    case.assertGreater(after.horizon - before.horizon, 8, "the horizon sinks in the view")
    case.assertEqual(after.ahead, before.ahead, "looking up keeps the heading")


def _look_down(case, before, after):
    case.assertGreater(before.horizon - after.horizon, 8, "the horizon rises in the view")


STEPS = (("w", 1.0, _forward), ("s", 1.0, _back), ("a", 0.2, _turn(-1)), ("d", 0.2, _turn(1)),
         ("q", 0.2, _look_up), ("z", 0.2, _look_down))


def numlock_is_on(display):
    """Whether NumLock (the Mod2 lock, as GLFW reads it) is locked on `display`."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError(f"cannot open {display} to read the keyboard state")
    try:
        state = (ctypes.c_ubyte * 32)()  # an XkbStateRec; locked_mods is byte 9
        xlib.XkbGetState(connection, 0x100, state)  # XkbUseCoreKbd
        return bool(state[9] & 0x10)  # Mod2Mask
    finally:
        xlib.XCloseDisplay(connection)


class KeyboardLayouts(ViewerCase):
    def set_layout(self, layout):
        self.session.run("setxkbmap", "-layout", layout)
        self.addCleanup(self.session.run, "setxkbmap", "-layout", "us", check=False)

    def set_numlock(self, on):
        if numlock_is_on(self.session.display) != on:
            self.session.xdotool("key", "Num_Lock")
        wait_until(lambda: numlock_is_on(self.session.display) == on, 5, f"NumLock {'on' if on else 'off'}")

    def ready_viewer(self):
        viewer = self.start_viewer(tall_post_ring)
        viewer.wait_window()
        viewer.wait_focus()
        view = View(viewer.still_image())
        self.assertEqual(view.ahead, 0, "post 0 is straight ahead of the start camera")
        return viewer, view

    def hold(self, key, seconds):
        self.addCleanup(self.session.run, "xdotool", "keyup", key, check=False)
        self.session.xdotool("keydown", key, "sleep", str(seconds), "keyup", key)

    def test_the_labelled_keys_steer_on_every_layout(self):
        for layout in ("us", "fr", "de"):
            with self.subTest(layout=layout):
                self.set_layout(layout)
                viewer, before = self.ready_viewer()
                for key, seconds, check in STEPS:
                    with self.subTest(layout=layout, key=key):
                        self.hold(key, seconds)
                        after = View(viewer.still_image())
                        check(self, before, after)
                        before = after
                viewer.stop()

    # The Linux build's alone: a Win32 key-up carries the virtual key of the
    # layout in force when the key comes up, as on Windows itself, and the
    # Windows build takes it as it is.
    if not under_wine():
        def test_a_key_held_while_the_layout_changes_is_released(self):
            self.set_layout("us")
            viewer, start = self.ready_viewer()
            self.addCleanup(self.session.run, "xdotool", "keyup", US_W_KEYCODE, check=False)
            self.session.xdotool("keydown", "w", "sleep", "0.8")
            self.set_layout("fr")
            # The same key comes up, now labelled Z; still flying, the eye would
            # pass the ring before the picture stood still.
            self.session.xdotool("keyup", US_W_KEYCODE)
            released = View(viewer.still_image(timeout=3))
            _forward(self, start, released)
            # The layout now in force gives the keys their labels.
            self.hold("w", 0.5)
            _forward(self, released, View(viewer.still_image()))

    def test_keypad_8_steers_only_with_numlock_off(self):
        self.addCleanup(self.set_numlock, False)
        viewer, _ = self.ready_viewer()
        # Off again at the end: the keys still reach the viewer.
        for numlock, check in ((False, _forward), (True, None), (False, _forward)):
            with self.subTest(numlock=numlock):
                self.set_numlock(numlock)
                image_before = viewer.still_image()
                self.hold("KP_Up", 0.6)
                image_after = viewer.still_image()
                if check is None:
                    band = image_before.height - OVERLAY_BAND
                    self.assertEqual(image_after.rows(0, band), image_before.rows(0, band),
                                     "with NumLock on, keypad 8 is a digit")
                else:
                    check(self, View(image_before), View(image_after))


if __name__ == "__main__":
    caseMain.main()

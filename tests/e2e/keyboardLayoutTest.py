"""The keys steer by their labels on any X keyboard layout: W, S, A, D, Q and
Z sent by keysym act as labelled on a US, French and German keyboard, and
keypad 8 steers only with NumLock off. The scene is the tall ring of posts of
steering.py, whose horizon tells the pitch."""

import ctypes

import caseMain
from steering import (BACK, FORWARD, LOOK_DOWN, LOOK_UP, TURN_LEFT, TURN_RIGHT, SteeringCase, View,
                      tall_post_ring)
from viewerRun import under_wine
from x11Session import wait_until

# Where the keycode of the key at the US W position sits in the keymap the
# server loads (evdev); it carries Z on a French keyboard.
US_W_KEYCODE = "25"

LAYOUTS = ("us", "fr", "de")
LETTERS = (("w", FORWARD), ("s", BACK), ("a", TURN_LEFT), ("d", TURN_RIGHT), ("q", LOOK_UP), ("z", LOOK_DOWN))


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


class KeyboardLayouts(SteeringCase):
    def set_layout(self, layout):
        self.session.run("setxkbmap", "-layout", layout)
        self.addCleanup(self.session.run, "setxkbmap", "-layout", "us", check=False)

    def set_numlock(self, on):
        if numlock_is_on(self.session.display) != on:
            self.session.xdotool("key", "Num_Lock")
        wait_until(lambda: numlock_is_on(self.session.display) == on, 5, f"NumLock {'on' if on else 'off'}")

    def test_the_labelled_keys_steer_on_every_layout(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout):
                self.set_layout(layout)
                viewer, view = self.ready_viewer(tall_post_ring)
                for key, move in LETTERS:
                    with self.subTest(layout=layout, key=key):
                        view = self.steer(viewer, key, move, view)
                viewer.stop()

    # The Linux build's alone: a Win32 key-up carries the virtual key of the
    # layout in force when the key comes up, as on Windows itself, and the
    # Windows build takes it as it is.
    if not under_wine():
        def test_a_key_held_while_the_layout_changes_is_released(self):
            self.set_layout("us")
            viewer, start = self.ready_viewer(tall_post_ring)
            self.addCleanup(self.session.run, "xdotool", "keyup", US_W_KEYCODE, check=False)
            self.session.xdotool("keydown", "w")
            wait_until(lambda: FORWARD.changed(start, viewer.grab()), 10, "W to move the view", 0)
            self.set_layout("fr")
            # The same key comes up, now labelled Z; still flying, the eye would
            # pass the ring before the picture stood still.
            self.session.xdotool("keyup", US_W_KEYCODE)
            released = View(viewer.still_image(timeout=3))
            FORWARD.check(self, start, released)
            # The layout now in force gives the keys their labels.
            self.steer(viewer, "w", FORWARD, released)

    def test_keypad_8_steers_only_with_numlock_off(self):
        self.addCleanup(self.set_numlock, False)
        viewer, view = self.ready_viewer(tall_post_ring)
        # Off again at the end: the keys still reach the viewer.
        for numlock in (False, True, False):
            with self.subTest(numlock=numlock):
                self.set_numlock(numlock)
                if numlock:
                    # A digit, which steers nothing.
                    self.hold_without_effect(viewer, "KP_Up", 0.6)
                else:
                    view = self.steer(viewer, "KP_Up", FORWARD, view)


if __name__ == "__main__":
    caseMain.main()

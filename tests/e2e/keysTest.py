"""Keys held through XTest steer the real viewer through the ring of posts of
steering.py: the arrows move and turn it, keypad minus raises the eye and the
main keyboard's minus does nothing. A released key (or one whose window lost
the keyboard focus) must let the picture come to rest. The letter keys are
the keyboard-layout cases' (keyboardLayoutTest), the US layout among them."""

import caseMain
from steering import BACK, FORWARD, RISE, TURN_LEFT, TURN_RIGHT, SteeringCase
from viewerRun import OVERLAY_BAND
from x11Session import wait_until

ARROWS = (("Up", FORWARD), ("Down", BACK), ("Left", TURN_LEFT), ("Right", TURN_RIGHT))


class Keys(SteeringCase):
    def test_arrow_keys_move_and_turn_the_view_and_it_comes_to_rest(self):
        viewer, view = self.ready_viewer()
        for key, move in ARROWS:
            with self.subTest(key=key):
                view = self.steer(viewer, key, move, view)

    def test_keypad_minus_raises_the_eye(self):
        viewer, view = self.ready_viewer()
        self.steer(viewer, "KP_Subtract", RISE, view)

    def test_main_keyboard_minus_does_nothing(self):
        viewer, _ = self.ready_viewer()
        self.hold_without_effect(viewer, "minus", 1.0)

    def test_a_key_held_while_the_focus_leaves_stops_acting(self):
        viewer, view = self.ready_viewer()
        start = view.image
        self.press("w")
        band = start.height - OVERLAY_BAND
        wait_until(lambda: viewer.grab().rows(0, band) != start.rows(0, band), 10, "W to move the view", 0)
        other = self.session.spawn(["xlogo", "-geometry", "150x150+900+100"])
        self.addCleanup(self.session.stop, other)
        wait_until(lambda: self.session.run("xdotool", "search", "--onlyvisible", "--class", "xlogo",
                                            check=False).split(), 5, "xlogo's window")
        self.session.xdotool("mousemove", "975", "175", "click", "1")
        wait_until(lambda: self.session.focused_window() not in (viewer.window, None), 5,
                   "the focus to leave the viewer")
        # W is still down on the keyboard; still flying, the eye would not
        # come to rest within this time.
        viewer.still_image(timeout=2)
        self.assertTrue(viewer.running())


if __name__ == "__main__":
    caseMain.main()

"""Keys held through XTest steer the real viewer through the ring of posts of
steering.py: the arrows move and turn it, keypad minus raises the eye and the
main keyboard's minus does nothing. A released key (or one whose window lost
the keyboard focus) must let the picture come to rest. The letter keys are
the keyboard-layout cases' (keyboardLayoutTest), the US layout among them."""

import time

import caseMain
from steering import SteeringCase, back, forward, rise, turn
from viewerRun import OVERLAY_BAND
from x11Session import wait_until

ARROWS = (("Up", 1.0, forward), ("Down", 1.0, back), ("Left", 0.2, turn(-1)), ("Right", 0.2, turn(1)))


class Keys(SteeringCase):
    def test_arrow_keys_move_and_turn_the_view_and_it_comes_to_rest(self):
        viewer, view = self.ready_viewer()
        self.fly(viewer, ARROWS, view)

    def test_keypad_minus_raises_the_eye(self):
        viewer, view = self.ready_viewer()
        self.fly(viewer, (("KP_Subtract", 1.0, rise),), view)

    def test_main_keyboard_minus_does_nothing(self):
        viewer, _ = self.ready_viewer()
        self.hold_without_effect(viewer, "minus", 1.0)

    def test_a_key_held_while_the_focus_leaves_stops_acting(self):
        viewer, view = self.ready_viewer()
        start = view.image
        self.addCleanup(self.session.run, "xdotool", "keyup", "w", check=False)
        self.session.xdotool("keydown", "w")
        time.sleep(0.3)
        other = self.session.spawn(["xlogo", "-geometry", "150x150+900+100"])
        self.addCleanup(self.session.stop, other)
        wait_until(lambda: self.session.run("xdotool", "search", "--onlyvisible", "--class", "xlogo",
                                            check=False).split(), 5, "xlogo's window")
        self.session.xdotool("mousemove", "975", "175", "click", "1")
        wait_until(lambda: self.session.focused_window() not in (viewer.window, None), 5,
                   "the focus to leave the viewer")
        # W is still down on the keyboard; still flying, the eye would not
        # reach the ring within this time.
        moved = viewer.still_image(timeout=2)
        band = start.height - OVERLAY_BAND
        self.assertNotEqual(moved.rows(0, band), start.rows(0, band), "W acted before the focus left")
        self.assertTrue(viewer.running())


if __name__ == "__main__":
    caseMain.main()

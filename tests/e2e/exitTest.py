"""How the real viewer ends: Esc and closing the window through the window
manager end it with status 0; a position file too short for one vertex and a
missing display end it with status 1 and a message saying why. Under Wine the
message names the file as the Windows program sees it, on drive Z:."""

import os
import subprocess
import unittest

import caseMain
from sceneGeometry import small_triangle
from viewerRun import ViewerCase, native_path, under_wine, viewer_binary, viewer_command
from x11Session import cpu_seconds, wait_reaped

ESCAPE_WAIT = 10  # seconds


class Ending(ViewerCase):
    def running_viewer(self):
        viewer = self.start_viewer(small_triangle)
        viewer.wait_window()
        viewer.wait_focus()
        return viewer

    def test_escape_ends_with_status_0_within_a_second_of_its_own_time(self):
        viewer = self.running_viewer()
        self.addCleanup(self.session.xdotool, "keyup", "Escape")
        # Held until the end: a press and release inside one event pump would
        # rightly go unseen.
        self.session.xdotool("keydown", "Escape")
        # The key waits in the viewer's queue once xdotool is back. From there
        # the viewer's own CPU time says how much more it did (it draws without
        # pause, so a second of frames takes a second of it), and a busy
        # machine, which only makes it wait, cannot stretch that.
        pressed = cpu_seconds(viewer.process.pid)
        # Waiting does not count, and is bounded only loosely: a viewer that
        # waits this long instead of ending still fails.
        status, cpu = wait_reaped(viewer.process.pid, ESCAPE_WAIT)
        viewer.process.returncode = status
        self.assertEqual(status, 0, viewer.stderr())
        self.assertLess(cpu - pressed, 1.0, "CPU seconds from Esc to the end")

    def test_closing_through_the_window_manager_ends_with_status_0(self):
        viewer = self.running_viewer()
        # Alt+F4 is openbox's Close: it sends WM_DELETE_WINDOW to the client.
        self.session.xdotool("key", "alt+F4")
        self.assertEqual(viewer.wait_exit(timeout=10), 0, viewer.stderr())
        self.assertEqual(viewer.stderr(), "")

    def test_six_byte_position_file_ends_with_status_1_naming_it(self):
        def short_positions(folder):
            small_triangle(folder)
            with open(os.path.join(folder, "Vertices.sng"), "wb") as out:
                out.write(bytes(6))
        viewer = self.start_viewer(short_positions)
        self.assertEqual(viewer.wait_exit(timeout=10), 1)
        message = viewer.stderr()
        self.assertIn(native_path(os.path.join(viewer.folder, "Vertices.sng")), message)
        self.assertEqual(len(message.strip().splitlines()), 1, message)
        with open(os.path.join(viewer.folder, "Vertices.sng"), "rb") as f:
            self.assertEqual(f.read(), bytes(6), "the file must stay as it was")


class NoDisplay(unittest.TestCase):
    def test_no_display_ends_with_status_1_and_a_message(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run(viewer_command(viewer_binary()), env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        # Under Wine no window can be made without an X display; Win32 says
        # only that, not why.
        self.assertRegex(result.stderr, r"^sngview: .*window" if under_wine() else r"^sngview: .*display")
        self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    caseMain.main()

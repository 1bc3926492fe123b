"""The real viewer under valgrind memcheck for a few hundred frames with keys
held and released, a resize, a minimize and restore, ended by Esc: no invalid
read or write, no use of uninitialised memory, no definite leak."""

import os
import re
import time
import unittest

from programRun import ProgramRun
from x11Session import X11Session, wait_until

import caseMain
import overlayText
import pictureTest
import sceneGeometry as geo

MIN_FRAMES = 300
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sanitizers", "valgrind.supp")
VALGRIND = ["valgrind", "--error-exitcode=99", f"--suppressions={SUPPRESSIONS}", "--leak-check=full", "--show-leak-kinds=definite",
            "--errors-for-leak-kinds=definite", "--num-callers=30"]

# CTest ends the case after this many seconds (tests/reliability/CMakeLists.txt),
# so every wait of its own must come out of it: startup under valgrind (the
# software renderer compiles slowly), the frames, the longest single step
# (a minimize and restore), the leak check at exit, and the X session's start
# and end. The frames take what is left once the startup has taken what it
# took: on a loaded machine valgrind draws them slowly, and a fixed share
# ran out there.
TIME_LIMIT = int(os.environ.get("RELIABILITY_TIME_LIMIT", "300"))
STARTUP_WAIT, LONGEST_STEP, EXIT_WAIT, SESSION = 100, 25, 50, 20
AFTER_FRAMES = LONGEST_STEP + EXIT_WAIT + SESSION
assert STARTUP_WAIT + AFTER_FRAMES < TIME_LIMIT, "waits past the time limit"

# What the run does, step by step: (xdotool arguments, seconds to let frames run).
ACTIONS = [
    (["keydown", "w"], 1.5), (["keyup", "w"], 0.5),
    (["keydown", "Left", "q"], 1.0), (["keyup", "Left", "q"], 0.5),
    (["key", "--delay", "30", "a", "s", "d", "z", "Up", "Down", "Right", "KP_Add", "KP_Subtract"], 0.5),
    (["keydown", "KP_Subtract", "Right"], 1.0), (["keyup", "KP_Subtract", "Right"], 0.5),
]


class Memcheck(unittest.TestCase):
    def setUp(self):
        self.started = time.monotonic()
        self.session = X11Session().__enter__()
        self.addCleanup(self.session.close)
        self.glyphs = overlayText.Glyphs(self.session)

    def frame_rate(self, run):
        """The overlay's frame rate, or None while it cannot be read."""
        try:
            text = overlayText.right_text(self.glyphs, run.grab())
        except Exception:
            return None
        match = re.fullmatch(r"fps (\d+)[.,](\d)", text)
        return float(f"{match.group(1)}.{match.group(2)}") if match else None

    def test_busy_run_has_no_memory_errors_and_no_definite_leak(self):
        positions, colors = pictureTest.triangle(clockwise=True)
        log = os.path.join(os.environ.get("MEMCHECK_LOG_DIR", self.session.folder), "memcheck.log")
        run = ProgramRun(self.session, lambda f: geo.write_mesh(f, positions, colors),
                         prefix=VALGRIND + [f"--log-file={log}"])
        self.addCleanup(run.close)
        run.start()
        window = run.wait_window(timeout=STARTUP_WAIT)
        run.focus()

        frames, sampled, step = 0.0, time.monotonic(), 0
        first = sampled
        deadline = self.started + TIME_LIMIT - AFTER_FRAMES
        while frames < MIN_FRAMES or step < len(ACTIONS) + 2:
            self.assertLess(time.monotonic(), deadline,
                            f"only about {frames:.0f} frames in {time.monotonic() - first:.0f} s")
            if step == len(ACTIONS):
                self.session.xdotool("windowsize", str(window), "400", "300")
                time.sleep(1.0)
                self.session.xdotool("windowsize", str(window), "646", "482")
            elif step == len(ACTIONS) + 1:
                self.session.xdotool("windowminimize", str(window))
                wait_until(lambda: self.session.geometry(window)[4] == "IsUnMapped", 10,
                           "the window to be minimized")
                time.sleep(1.0)
                self.session.xdotool("windowactivate", str(window))
                wait_until(lambda: self.session.geometry(window)[4] == "IsViewable", 10,
                           "the window to be restored")
                run.focus()
            else:
                arguments, pause = ACTIONS[step % len(ACTIONS)]
                self.session.xdotool(*arguments)
                time.sleep(pause)
            step += 1
            rate, now = self.frame_rate(run), time.monotonic()
            if rate is not None:
                frames += rate * (now - sampled)
            sampled = now
        self.assertIsNone(run.process.poll(), run.stderr())

        # The leak check at exit takes valgrind a while.
        self.assertEqual(run.end_with_escape(timeout=EXIT_WAIT), 0, open(log).read()[-4000:])
        with open(log) as f:
            report = f.read()
        self.assertRegex(report, r"ERROR SUMMARY: 0 errors", report[-4000:])
        for fault in ("Invalid read", "Invalid write", "uninitialised", "Invalid free",
                      "definitely lost in"):
            self.assertNotIn(fault, report)
        definite = re.search(r"definitely lost: ([\d,]+) bytes", report)
        self.assertTrue(definite is None or definite.group(1) == "0", report[-2000:])
        print(f"memcheck: about {frames:.0f} frames, {step} steps", flush=True)


if __name__ == "__main__":
    caseMain.main()

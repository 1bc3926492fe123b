"""Soak of the real viewer: SECONDS (default 600) under Xvfb and openbox with
random key storms, resizes and minimize/restore drawn from SEED (default
the variable SOAK_SEED, else DEFAULT_SEED: the test suite's short soak makes
the same choices every run; scripts/soak draws a new seed), its resident
memory sampled every second. Fails when the memory grows by more than 1 MiB after the first
ten seconds, or when the viewer does not end with Esc at status 0.
The renderer's buffers follow the window's size, a few megabytes between the
smallest and the largest, so growth is judged on checkpoints: every five
seconds the window goes back to its first size, the keys are let go, and the
sample after a second at rest counts. Growth is the lowest of the last three
checkpoints over the lowest of those in the ten seconds after the warm-up. The
warm-up takes the largest window and a minimize, so that what those need is
counted before it ends."""

import os
import random
import sys
import time

from programRun import ProgramRun
from x11Session import X11Session, wait_until

import sceneGeometry as geo

DEFAULT_SEED = 1
WARM_UP = 10  # seconds before memory counts
CHECKPOINT_EVERY = 5  # seconds
ALLOWED_GROWTH_KB = 1024
KEYS = ["w", "s", "a", "d", "Up", "Down", "Left", "Right", "q", "z", "KP_Add", "KP_Subtract"]
LARGEST, SMALLEST, REFERENCE = (900, 700), (160, 120), (646, 482)


def field_of_triangles(folder, count=50, seed=1):
    """A few small triangles scattered in front of the start camera. Few, so
    that the renderer's own caches, which keep the most it ever needed to bin
    one frame, stay small wherever the random flight takes the camera."""
    rng = random.Random(seed)
    camera = geo.Camera()
    positions, colors = [], []
    for _ in range(count):
        right, up, ahead = rng.uniform(-300, 300), rng.uniform(-200, 200), rng.uniform(50, 2000)
        for dr, du in ((-3, 0), (0, 3), (3, 0)):
            positions.append(camera.in_front(ahead, right + dr, up + du))
        colors += [(rng.random(), rng.random(), rng.random())] * 3
    geo.write_mesh(folder, positions, colors)


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


class Soak:
    def __init__(self, session, run, seed):
        self.session, self.run, self.rng = session, run, random.Random(seed)
        self.window = run.window
        self.held = set()

    def key_storm(self):
        commands = []
        for _ in range(self.rng.randint(5, 40)):
            key = self.rng.choice(KEYS)
            commands += ["keyup" if key in self.held else "keydown", key]
            self.held ^= {key}
            if self.rng.random() < 0.3:
                commands += ["sleep", f"{self.rng.uniform(0.01, 0.2):.2f}"]
        self.session.xdotool(*commands)

    def release_all(self):
        if self.held:
            self.session.xdotool(*[word for key in sorted(self.held) for word in ("keyup", key)])
        self.held.clear()

    def resize(self, size=None):
        width, height = size or (self.rng.randint(SMALLEST[0], LARGEST[0] - 1),
                                 self.rng.randint(SMALLEST[1], LARGEST[1] - 1))
        self.session.xdotool("windowsize", str(self.window), str(width), str(height))

    def minimize_and_restore(self):
        self.release_all()  # keys held across an unmap would stay down in the viewer
        self.session.xdotool("windowminimize", str(self.window))
        wait_until(lambda: self.session.geometry(self.window)[4] == "IsUnMapped", 10, "the minimize")
        time.sleep(self.rng.uniform(0.1, 1.0))
        self.session.xdotool("windowactivate", str(self.window))
        wait_until(lambda: self.session.geometry(self.window)[4] == "IsViewable", 10, "the restore")
        self.run.focus()

    def act(self):
        roll = self.rng.random()
        if roll < 0.75:
            self.key_storm()
        elif roll < 0.93:
            self.resize()
        else:
            self.minimize_and_restore()


def soak(seconds, seed):
    # First, so that a run that fails or hangs can be replayed.
    print(f"soak of {seconds} s, seed {seed} (again: scripts/soak {seconds} {seed})", flush=True)
    with X11Session() as session:
        # glibc moves its mmap threshold up after large blocks are freed and
        # then keeps later large blocks in a heap it cannot shrink; a fixed
        # threshold hands every large block back, so that resident memory
        # shows what the program holds and not the allocator's history.
        env = dict(session.env, MALLOC_MMAP_THRESHOLD_="131072", MALLOC_TRIM_THRESHOLD_="131072")
        run = ProgramRun(session, field_of_triangles, env=env).start()
        try:
            run.wait_window()
            run.focus()
            driver = Soak(session, run, seed)
            driver.resize(LARGEST)
            time.sleep(1)
            driver.minimize_and_restore()
            start = time.monotonic()
            samples, checkpoints, next_sample, next_checkpoint = [], [], start, start + CHECKPOINT_EVERY
            while time.monotonic() - start < seconds:
                if run.process.poll() is not None:
                    raise AssertionError(f"the viewer ended ({run.process.returncode}): {run.stderr()}")
                now = time.monotonic()
                if now >= next_checkpoint:
                    driver.release_all()
                    driver.resize(REFERENCE)
                    time.sleep(1)
                    checkpoints.append((time.monotonic() - start, resident_kb(run.process.pid)))
                    next_checkpoint = time.monotonic() + CHECKPOINT_EVERY
                if now >= next_sample:
                    samples.append((now - start, resident_kb(run.process.pid)))
                    next_sample += 1
                if now - start >= 2:  # after the warm-up's own resize and minimize
                    driver.act()
                time.sleep(driver.rng.uniform(0.05, 0.4))
            driver.release_all()
            status = run.end_with_escape(timeout=10)
        finally:
            run.close()
    early = [kb for t, kb in checkpoints if WARM_UP <= t < WARM_UP + 10] or [checkpoints[0][1]]
    growth = min(kb for _, kb in checkpoints[-3:]) - min(early)
    report = (f"soak of {seconds} s (seed {seed}): {len(samples)} samples, RSS from "
              f"{min(kb for _, kb in samples)} to {max(kb for _, kb in samples)} KiB; "
              f"{len(checkpoints)} checkpoints at {REFERENCE[0]}x{REFERENCE[1]}: {min(early)} KiB after "
              f"the warm-up, {min(kb for _, kb in checkpoints[-3:])} KiB at the end: growth {growth} KiB "
              f"(allowed {ALLOWED_GROWTH_KB})")
    print(report, flush=True)
    if os.environ.get("SOAK_SAMPLES"):
        with open(os.environ["SOAK_SAMPLES"], "w") as out:
            out.writelines(f"{t:.1f} {kb}\n" for t, kb in samples)
            out.writelines(f"checkpoint {t:.1f} {kb}\n" for t, kb in checkpoints)
    if status != 0:
        raise AssertionError(f"Esc ended the viewer with status {status}")
    if growth > ALLOWED_GROWTH_KB:
        raise AssertionError("resident memory grew: " + report)


if __name__ == "__main__":
    soak(int(sys.argv[1]) if len(sys.argv) > 1 else 600,
         int(sys.argv[2]) if len(sys.argv) > 2 else int(os.environ.get("SOAK_SEED", DEFAULT_SEED)))

"""A run of the real viewer for the reliability cases: a world-readable folder
of its own with a copy of the binary and the mesh files, started under an
optional command prefix (valgrind, prlimit, another user), its stderr kept,
and its window found by process id."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import windowImage  # noqa: E402
from viewerRun import viewer_binary  # noqa: E402
from x11Session import E2eError, X11Session, wait_until  # noqa: E402


class ProgramRun:
    def __init__(self, session, write_files, prefix=(), env=None):
        self.session = session
        # World-readable, so that another user can run the copy; the mesh
        # files keep the modes write_files gives them.
        self.folder = tempfile.mkdtemp(prefix="sngview-reliability-")
        os.chmod(self.folder, 0o755)
        self.binary = os.path.join(self.folder, "sngview")
        shutil.copy2(viewer_binary(), self.binary)
        os.chmod(self.binary, 0o755)
        write_files(self.folder)
        self.prefix = list(prefix)
        self.env = env
        self.process = None
        self.window = None
        self._stderr = None

    def start(self):
        # The log lies outside the mesh folder, which must stay as it was.
        self._stderr = tempfile.TemporaryFile(mode="w+", dir=self.session.folder)
        self.process = self.session.spawn(self.prefix + [self.binary], env=self.env,
                                          stderr=self._stderr, cwd=self.session.folder)
        return self

    def close(self):
        if self.process is not None:
            X11Session.stop(self.process)
        if self._stderr is not None:
            self._stderr.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def stderr(self):
        self._stderr.flush()
        self._stderr.seek(0)
        return self._stderr.read()

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2eError(f"the viewer still runs after {timeout} s") from None

    def wait_window(self, timeout=15):
        def mapped():
            if self.process.poll() is not None:
                raise E2eError(f"the viewer ended ({self.process.returncode}): {self.stderr()}")
            for window in self.session.windows_of_pid(self.process.pid):
                if self.session.geometry(window)[4] == "IsViewable":
                    return window
            return None
        self.window = wait_until(mapped, timeout, "the viewer's window", 0.1)
        return self.window

    def grab(self):
        return windowImage.grab(self.session, self.window)

    def focus(self, timeout=5):
        def focused():
            if self.session.focused_window() == self.window:
                return True
            self.session.xdotool("windowactivate", str(self.window))
            return self.session.focused_window() == self.window
        wait_until(focused, timeout, "the keyboard focus", 0.2)

    def end_with_escape(self, timeout=5):
        """Holds Esc (XTest, to the focused window) until the viewer ends."""
        self.focus()
        self.session.xdotool("keydown", "Escape")
        try:
            return self.wait_exit(timeout)
        finally:
            self.session.xdotool("keyup", "Escape")

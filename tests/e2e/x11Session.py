"""A private X display for the end-to-end cases: Xvfb on a free display number
with openbox managing it, and the X tools that drive and inspect it. Every
process started here dies with this one, and every wait has a time limit."""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN = "1280x1024x24"
_PR_SET_PDEATHSIG = 1


class E2eError(AssertionError):
    """A step of the harness did not happen in time or went wrong."""


def _die_with_parent():
    # Runs in the child between fork and exec: if the harness is killed (say
    # by the CTest time-out), the child gets SIGKILL instead of living on.
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def cpu_seconds(pid):
    """User and system time the process has used so far, all its threads;
    readable until it is reaped."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_reaped(pid, timeout):
    """(status, CPU seconds in all) of a child once it ends within `timeout`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        reaped, status, usage = os.wait4(pid, os.WNOHANG)
        if reaped == pid:
            return os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime
        time.sleep(0.05)
    raise E2eError(f"the process {pid} still runs {timeout} s on")


def wait_until(condition, timeout, what, interval=0.05):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise E2eError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class X11Session:
    """Xvfb plus openbox. Use as a context manager; closing it ends every
    process it started, the X server last."""

    def __init__(self, window_manager=("openbox", "--sm-disable")):
        """`window_manager`: the command that manages the display; it must
        announce itself on the root window (_NET_SUPPORTING_WM_CHECK)."""
        self.window_manager = list(window_manager)
        self.folder = tempfile.mkdtemp(prefix="sngview-e2e-")
        self._processes = []
        self.display = None
        self.env = None

    def __enter__(self):
        # A display number freed by a server that is still going away can be
        # handed out again at once, and a client may then reach the old one:
        # a start whose window manager cannot open the display is redone,
        # after a pause that lets the old server finish going (on two busy
        # cores three starts within a second all met it).
        for attempt in range(3):
            try:
                self._start_server()
                self._start_window_manager()
                self._warm_up_keyboard()
                return self
            except E2eError:
                self._stop_all()
                if attempt == 2:
                    self.close()
                    raise
                time.sleep(0.5 * (attempt + 1))
            except BaseException:
                self.close()
                raise

    def __exit__(self, *exc):
        self.close()

    # Processes

    def spawn(self, argv, env=None, stdout=None, stderr=None, cwd=None):
        """Starts a process that is ended when the session closes."""
        process = subprocess.Popen(
            argv, env=env or self.env, cwd=cwd, stdin=subprocess.DEVNULL,
            stdout=stdout if stdout is not None else subprocess.DEVNULL,
            stderr=stderr if stderr is not None else subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        self._processes.append(process)
        return process

    @staticmethod
    def stop(process, grace=2.0):
        """Ends a process (TERM, then KILL) and reaps it."""
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(grace)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(5)

    def _stop_all(self):
        for process in reversed(self._processes):
            self.stop(process)
        self._processes.clear()

    def close(self):
        self._stop_all()
        shutil.rmtree(self.folder, ignore_errors=True)

    def run(self, *argv, timeout=10, check=True):
        """Runs an X tool on this display and returns its standard output."""
        try:
            result = subprocess.run(
                argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                text=True, timeout=timeout, preexec_fn=_die_with_parent)
        except subprocess.TimeoutExpired:
            raise E2eError(f"{argv[0]} did not finish within {timeout} s: {argv}") from None
        if check and result.returncode != 0:
            raise E2eError(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    # Server and window manager

    def _start_server(self):
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(self.folder, "xvfb.log"), "wb") as log:
                process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                    pass_fds=(write_end,), preexec_fn=_die_with_parent)
            self._processes.append(process)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise E2eError("Xvfb did not report its display number within 20 s")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise E2eError("Xvfb ended before reporting its display number")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        home = os.path.join(self.folder, "home")
        os.makedirs(home, exist_ok=True)
        # The window manager and the tools see only this display and a home
        # folder of their own, so no user configuration changes what they do.
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("WAYLAND_DISPLAY", "XAUTHORITY")}
        self.env.update(DISPLAY=self.display, HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        # The frame-rate text follows the locale; cases that
                        # want another one say so.
                        LC_ALL="C")

    def _wait_server(self):
        # The display number comes a moment before a busy server takes clients.
        def responds():
            try:
                self.run("xprop", "-root", "-len", "0", "WM_NAME")
                return True
            except E2eError:
                return False
        wait_until(responds, 20, "Xvfb to take clients")

    def _start_window_manager(self):
        self._wait_server()
        name = os.path.basename(self.window_manager[0])
        log_path = os.path.join(self.folder, name + ".log")
        with open(log_path, "wb") as log:
            manager = self.spawn(self.window_manager, stdout=log, stderr=log)

        def managed():
            if manager.poll() is not None:
                with open(log_path) as log:
                    raise E2eError(f"{name} ended ({manager.returncode}): {log.read().strip()}")
            return "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        wait_until(managed, 10, f"{name} to manage the display")

    def _warm_up_keyboard(self):
        # The first XTest key event on a new server can reach openbox before
        # its key bindings act (a first Alt+F4 was seen to be lost); one
        # harmless key makes later ones count.
        self.xdotool("key", "shift")
        time.sleep(0.1)

    # Inspection

    def property_of(self, window, name):
        """The text after '=' of one xprop property, or None when unset."""
        out = self.run("xprop", "-id", str(window), name, check=False)
        if "=" not in out:
            return None
        return out.split("=", 1)[1].strip()

    def cardinals(self, window, name):
        value = self.property_of(window, name)
        return [int(v) for v in value.split(",")] if value else []

    def client_list(self):
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def geometry(self, window):
        """(x, y, width, height, map state) of a window, x and y on the screen."""
        out = self.run("xwininfo", "-id", str(window))

        def field(label):
            return re.search(rf"{label}:\s+(\S+)", out).group(1)
        return (int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                int(field("Width")), int(field("Height")), field("Map State"))

    def frame_of(self, window):
        """The top-level window that holds `window`: the window manager's frame."""
        while True:
            out = self.run("xwininfo", "-id", str(window), "-tree")
            parent = int(re.search(r"Parent window id: (0x[0-9a-fA-F]+)", out).group(1), 16)
            root = int(re.search(r"Root window id: (0x[0-9a-fA-F]+)", out).group(1), 16)
            if parent in (0, root):
                return window
            window = parent

    def viewable_top_levels(self):
        """Mapped children of the root window, but for the window manager's
        own off-screen check window."""
        out = self.run("xwininfo", "-root", "-children")
        children = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-fA-F]+)", out, re.M)]
        check = re.findall(r"0x[0-9a-fA-F]+", self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
        return [w for w in children
                if self.geometry(w)[4] == "IsViewable" and [w] != [int(c, 16) for c in check]]

    def focused_window(self):
        out = self.run("xdotool", "getwindowfocus", check=False).strip()
        return int(out) if out.isdigit() else None

    def windows_of_pid(self, pid):
        out = self.run("xdotool", "search", "--pid", str(pid), check=False)
        return [int(w) for w in out.split()]

    # Input, all through XTest as a user's keyboard and mouse would give it

    def xdotool(self, *args, timeout=10):
        self.run("xdotool", *args, timeout=timeout)

"""The real viewer when its surroundings fail: the X server killed while it
runs (it must end, at whatever status, without hanging or spinning) and the
window closed while startup still loads the mesh (it must end with status 0
and say nothing). A missing display is the shell tests' case."""

import ctypes
import os
import time
import unittest

from programRun import ProgramRun
from x11Session import E2eError, X11Session, cpu_seconds, wait_reaped

import caseMain
import pictureTest
import sceneGeometry as geo

CLIENT_MESSAGE = 33


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def request_close(display, window):
    """Sends the window the WM_DELETE_WINDOW message a window manager sends
    when the user closes it, without waiting for the window to have focus."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise E2eError(f"cannot open {display}")
    try:
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.l[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        xlib.XFlush(connection)
    finally:
        xlib.XCloseDisplay(connection)


class Environment(unittest.TestCase):
    def setUp(self):
        self.session = X11Session().__enter__()
        self.addCleanup(self.session.close)

    def test_x_server_killed_while_running_ends_the_viewer_at_once(self):
        positions, colors = pictureTest.triangle(clockwise=True)
        run = ProgramRun(self.session, lambda f: geo.write_mesh(f, positions, colors)).start()
        self.addCleanup(run.close)
        run.wait_window()
        time.sleep(0.5)
        server = self.session._processes[0]  # the session starts Xvfb first
        before = cpu_seconds(run.process.pid)
        server.kill()
        server.wait(5)
        status, cpu = wait_reaped(run.process.pid, 5)
        run.process.returncode = status
        # A lost connection ends the program through Xlib's I/O error
        # handler; what matters is that it ends and does not spin first. The
        # handler words it by the error the read or write met: a broken
        # connection, or another I/O error (which it was, on a busy machine).
        self.assertNotEqual(status, 0)
        self.assertGreater(status, 0, f"killed by signal {-status}")
        self.assertLess(cpu - before, 2.0, "CPU time burnt after the server went")
        self.assertRegex(run.stderr(), r"X connection to \S+ broken|XIO:  fatal IO error")

    def test_window_closed_while_startup_loads_the_mesh(self):
        # Ten million vertices: the load, which startup does once the window
        # shows, takes long enough for the close to arrive during it.
        def large_mesh(folder):
            with open(os.path.join(folder, "Vertices.sng"), "wb") as out:
                out.truncate(12 * 10_000_000)
            for name in ("Normals.sng", "Colors.sng"):
                open(os.path.join(folder, name), "wb").close()
        run = ProgramRun(self.session, large_mesh).start()
        self.addCleanup(run.close)
        deadline = time.monotonic() + 15
        while True:
            self.assertIsNone(run.process.poll(), run.stderr())
            self.assertLess(time.monotonic(), deadline, "no window")
            windows = self.session.windows_of_pid(run.process.pid)
            if windows:
                break
            time.sleep(0.01)
        for window in windows:
            request_close(self.session.display, window)
        self.assertEqual(run.wait_exit(15), 0, run.stderr())
        self.assertEqual(run.stderr(), "")


if __name__ == "__main__":
    caseMain.main()

"""The real viewer on bad mesh files, one table of cases. A file it cannot use
must end it with status 1 and one line on stderr naming the file and the
reason, and leave every mesh file as it was; odd but usable files (short,
long, ragged, non-finite values) must run, show the vertex count the position
file's length gives, and end with Esc."""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import sceneGeometry as geo  # noqa: E402
import windowImage  # noqa: E402
from viewerRun import viewer_binary  # noqa: E402
from x11Session import E2eError, X11Session, wait_until  # noqa: E402

POSITIONS, NORMALS, COLORS = "Vertices.sng", "Normals.sng", "Colors.sng"
NAN, INF = float("nan"), float("inf")
# 25769803770 / 12 = 2147483647.5, and the tie rounds to the even 2^31: the
# first length whose count no signed 32-bit integer holds.
FIRST_UNCOUNTABLE_LENGTH = 25769803770
BACKGROUND = tuple(round(255 * c) for c in geo.BACKGROUND)
WHITE = (255, 255, 255)


def vectors(*values):
    return b"".join(struct.pack("<3f", *v) for v in values)


def colours(*values):
    return b"".join(struct.pack("<4f", *v) for v in values)


def triangle_positions():
    """A small clockwise triangle amid the start view, clear of the overlay."""
    camera = geo.Camera()
    return vectors(*[camera.in_front(100, r, u) for r, u in [(-5, 0), (0, 5), (5, 0)]])


TRIANGLE = triangle_positions()
UP_NORMALS = vectors(*[(0.0, 0.0, 1.0)] * 3)
ORANGE = colours(*[(1.0, 0.5, 0.0, 1.0)] * 3)


class Missing:
    """No entry of that name."""


class Directory:
    """A directory in the file's place."""


class Sparse:
    """A file of `length` bytes, all a hole but for `head`."""

    def __init__(self, length, head=b""):
        self.length, self.head = length, head


class Unreadable:
    """A file that its reader may not open (mode 000, read as another user)."""

    def __init__(self, data):
        self.data = data


class Fails:
    def __init__(self, file, reason):
        self.file, self.reason = file, reason


class Runs:
    def __init__(self, vertices):
        self.vertices = vertices


def case(name, expect, positions=TRIANGLE, normals=UP_NORMALS, colors=ORANGE, limit_memory=False):
    return name, {POSITIONS: positions, NORMALS: normals, COLORS: colors}, expect, limit_memory


ALLOCATION_VERTICES = 120_000_000  # 4.8 GB of arrays, within reach of a sparse file


def machine_memory():
    """RAM and swap in bytes, as the loader weighs a mesh against them."""
    with open("/proc/meminfo") as f:
        fields = {line.split(":")[0]: int(line.split()[1]) * 1024 for line in f}
    return fields["MemTotal"] + fields["SwapTotal"]


# A count the loader can hold whose arrays (40 bytes a vertex) outgrow the
# machine; a machine of over 80 GiB has none, and the case then counts past
# the limit instead.
PAST_MEMORY_VERTICES = min(machine_memory() // 40 + 1, 2 ** 31 - 1)

CASES = [
    case("empty position file", Fails(POSITIONS, "0 bytes hold no vertex"), positions=b""),
    case("one-byte position file", Fails(POSITIONS, "1 bytes hold no vertex"), positions=b"\x01"),
    case("six-byte position file", Fails(POSITIONS, "6 bytes hold no vertex"), positions=bytes(6)),
    case("seven-byte position file", Runs(1), positions=TRIANGLE[:7]),
    case("position file missing", Fails(POSITIONS, "No such file or directory"), positions=Missing),
    case("normals file missing", Fails(NORMALS, "No such file or directory"), normals=Missing),
    case("colours file missing", Fails(COLORS, "No such file or directory"), colors=Missing),
    case("position file a directory", Fails(POSITIONS, "is a directory"), positions=Directory),
    case("colours file a directory", Fails(COLORS, "is a directory"), colors=Directory),
    case("position file unreadable", Fails(POSITIONS, "Permission denied"),
         positions=Unreadable(TRIANGLE)),
    case("normals file unreadable", Fails(NORMALS, "Permission denied"),
         normals=Unreadable(UP_NORMALS)),
    case("normals and colours shorter", Runs(3), normals=UP_NORMALS[:13], colors=ORANGE[:5]),
    case("normals and colours empty", Runs(3), normals=b"", colors=b""),
    case("normals and colours longer", Runs(3), normals=UP_NORMALS * 5 + b"\x7f", colors=ORANGE * 7),
    case("19-byte position file rounds up", Runs(2), positions=TRIANGLE[:19]),
    case("30-byte position file rounds down", Runs(2), positions=TRIANGLE[:30]),
    case("non-finite values in all three files", Runs(6),
         positions=vectors((NAN, 0, 0), (INF, -INF, 1), (0, NAN, -INF), (INF, INF, INF),
                           (-INF, NAN, 0), (NAN, NAN, NAN)),
         normals=vectors((NAN, INF, -INF), (0, 0, NAN), (INF, 0, 0), (NAN,) * 3, (-INF,) * 3, (0, 0, 1)),
         colors=colours((NAN, INF, -INF, NAN), (INF,) * 4, (-INF,) * 4, (NAN,) * 4, (0, NAN, 1, INF),
                        (1, 1, 1, NAN))),
    case("position file too long to count",
         Fails(POSITIONS, f"bytes give 2147483648 vertices, more than the 2147483647"),
         positions=Sparse(FIRST_UNCOUNTABLE_LENGTH, TRIANGLE)),
    case("position file of 8 TiB", Fails(POSITIONS, "the viewer can count"),
         positions=Sparse(2 ** 43 - 1)),
    case("arrays larger than the machine's memory",
         Fails(POSITIONS, f"{PAST_MEMORY_VERTICES} vertices need"),
         positions=Sparse(12 * PAST_MEMORY_VERTICES, TRIANGLE)),
    # The reason depends on the machine: more than all its memory, or more
    # than the address space the case allows the viewer.
    case("arrays that cannot be allocated", Fails(POSITIONS, f"{ALLOCATION_VERTICES} vertices"),
         positions=Sparse(12 * ALLOCATION_VERTICES, TRIANGLE), limit_memory=True),
]


def stage(folder, files):
    for name, content in files.items():
        path = os.path.join(folder, name)
        if content is Missing:
            continue
        if content is Directory:
            os.mkdir(path)
            continue
        data = content.data if isinstance(content, Unreadable) else \
            content.head if isinstance(content, Sparse) else content
        with open(path, "wb") as out:
            out.write(data)
            if isinstance(content, Sparse):
                out.truncate(content.length)
        os.chmod(path, 0o000 if isinstance(content, Unreadable) else 0o644)


def snapshot(folder):
    """Every entry of the folder with its kind, size, mode and content hash;
    sparse files are hashed through their hole-free head and their size."""
    entries = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        status = os.lstat(path)
        digest = None
        if os.path.isfile(path) and status.st_size < 1 << 20:
            os.chmod(path, status.st_mode | 0o400)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            os.chmod(path, status.st_mode)
        elif os.path.isfile(path):
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read(1 << 16)).hexdigest()
        entries[name] = (status.st_mode, status.st_size, digest)
    return entries


def other_user():
    """The argv prefix that runs a program as a user other than the file's
    owner, or None with the reason it cannot be had."""
    if os.geteuid() != 0:
        return [], None
    if shutil.which("setpriv") is None:
        return None, "setpriv is not installed"
    # That user has no home to keep Mesa's shader cache in, and Mesa would
    # say so on stderr.
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
            "env", "MESA_SHADER_CACHE_DISABLE=true"], None


class BadInput(unittest.TestCase):
    session = None
    counts = {}  # vertex count -> the overlay's vertex-count text as white pixels

    @classmethod
    def setUpClass(cls):
        cls.session = X11Session().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def run_viewer(self, files, limit_memory=False, prefix=()):
        # World-readable, so another user can run the copy; the mesh files
        # carry their own modes.
        folder = tempfile.mkdtemp(prefix="sngview-badinput-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        os.chmod(folder, 0o755)
        binary = os.path.join(folder, "sngview")
        shutil.copy2(viewer_binary(), binary)
        os.chmod(binary, 0o755)
        argv = list(prefix)
        if limit_memory:
            argv += ["prlimit", f"--as={self.address_space_limit()}", "--"]
        stage(folder, files)
        self.before = snapshot(folder)
        stderr = open(os.path.join(self.session.folder, f"stderr-{os.path.basename(folder)}"), "w+")
        self.addCleanup(stderr.close)
        process = self.session.spawn(argv + [binary], stderr=stderr, cwd=self.session.folder)
        self.addCleanup(X11Session.stop, process)
        return folder, process, stderr

    def address_space_limit(self):
        """What the viewer maps when it runs a small mesh, plus 512 MiB: room
        to start, none for gigabytes of arrays."""
        if not hasattr(BadInput, "_limit"):
            folder, process, _ = self.run_viewer(dict(zip((POSITIONS, NORMALS, COLORS),
                                                          (TRIANGLE, UP_NORMALS, ORANGE))))
            self.viewer_window(process)
            with open(f"/proc/{process.pid}/status") as f:
                peak = next(int(line.split()[1]) for line in f if line.startswith("VmPeak:"))
            X11Session.stop(process)
            BadInput._limit = peak * 1024 + (512 << 20)
        return BadInput._limit

    def viewer_window(self, process):
        def mapped():
            if process.poll() is not None:
                raise E2eError(f"the viewer ended with status {process.returncode}")
            for window in self.session.windows_of_pid(process.pid):
                if self.session.geometry(window)[4] == "IsViewable":
                    return window
            return None
        return wait_until(mapped, 15, "the viewer's window")

    def vertex_count_text(self, window):
        """The white pixels of the bottom-left overlay text, once it shows."""
        def drawn():
            image = self.session_image(window)
            if image.pixel(2, 2) != BACKGROUND:
                return None
            band = range(image.height - 32, image.height)
            return frozenset((x, y - image.height) for y in band for x in range(200)
                             if image.pixel(x, y) == WHITE) or None
        return wait_until(drawn, 10, "a frame with the overlay", 0.1)

    def session_image(self, window):
        return windowImage.grab(self.session, window)

    def end_with_escape(self, process, window):
        wait_until(lambda: self.focus(window), 5, "the keyboard focus", 0.2)
        self.addCleanup(self.session.xdotool, "keyup", "Escape")
        self.session.xdotool("keydown", "Escape")
        try:
            return process.wait(5)
        except subprocess.TimeoutExpired:
            raise E2eError("Esc did not end the viewer within 5 s") from None

    def focus(self, window):
        if self.session.focused_window() == window:
            return True
        self.session.xdotool("windowactivate", str(window))
        return self.session.focused_window() == window

    def expected_count_text(self, vertices):
        """The text a mesh of exactly `vertices` whole records shows."""
        if vertices not in BadInput.counts:
            files = {POSITIONS: vectors(*[(0.0, 0.0, 0.0)] * vertices), NORMALS: b"", COLORS: b""}
            _, process, _ = self.run_viewer(files)
            window = self.viewer_window(process)
            BadInput.counts[vertices] = self.vertex_count_text(window)
            self.assertEqual(self.end_with_escape(process, window), 0)
        return BadInput.counts[vertices]

    def check_case(self, files, expect, limit_memory):
        prefix = []
        if any(isinstance(content, Unreadable) for content in files.values()):
            prefix, why_not = other_user()
            if prefix is None:
                self.skipTest(f"no other user to read as: {why_not}")
        folder, process, stderr = self.run_viewer(files, limit_memory, prefix)
        before = self.before
        if isinstance(expect, Fails):
            try:
                status = process.wait(20)
            except subprocess.TimeoutExpired:
                raise E2eError("the viewer still runs after 20 s on a bad file") from None
            stderr.seek(0)
            message = stderr.read()
            self.assertEqual(status, 1, message)
            self.assertEqual(len(message.splitlines()), 1, message)
            self.assertTrue(message.startswith("sngview: "), message)
            self.assertIn(os.path.join(folder, expect.file) + ": ", message)
            self.assertIn(expect.reason, message)
        else:
            window = self.viewer_window(process)
            text = self.vertex_count_text(window)
            self.assertEqual(text, self.expected_count_text(expect.vertices),
                             f"the overlay must show {expect.vertices} verts")
            self.assertEqual(self.end_with_escape(process, window), 0)
            stderr.seek(0)
            self.assertEqual(stderr.read(), "")
        self.assertEqual(snapshot(folder), before, "the mesh files must stay as they were")


def _add_cases():
    for name, files, expect, limit_memory in CASES:
        def test(self, files=files, expect=expect, limit_memory=limit_memory):
            self.check_case(files, expect, limit_memory)
        setattr(BadInput, "test_" + name.replace(" ", "_").replace("-", "_"), test)


_add_cases()

if __name__ == "__main__":
    unittest.main()

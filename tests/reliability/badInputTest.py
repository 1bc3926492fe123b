"""The real viewer on bad mesh files, one table of cases. A file it cannot use
must end it with status 1 and one line on stderr naming the file and the
reason, and leave every mesh file as it was; odd but usable files (short,
long, ragged, non-finite values) must run, show the vertex count the position
file's length gives, and end with Esc."""

import hashlib
import os
import shutil
import struct
import unittest

from programRun import ProgramRun
from x11Session import X11Session, wait_until

import caseMain
import overlayText
import sceneGeometry as geo

POSITIONS, NORMALS, COLORS = "Vertices.sng", "Normals.sng", "Colors.sng"
NAN, INF = float("nan"), float("inf")
# 25769803770 / 12 = 2147483647.5, and the tie rounds to the even 2^31: the
# first length whose count no signed 32-bit integer holds.
FIRST_UNCOUNTABLE_LENGTH = 25769803770
BACKGROUND = tuple(round(255 * c) for c in geo.BACKGROUND)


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


class Link:
    """A symbolic link to `target`."""

    def __init__(self, target):
        self.target = target


# Reading it at offset 0 fails with EIO (nothing is mapped there), even for root.
IO_ERROR = Link("/proc/self/mem")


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
    case("normals file with a read error", Fails(NORMALS, "Input/output error"), normals=IO_ERROR),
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
        if isinstance(content, Link):
            os.symlink(content.target, path)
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
        if os.path.islink(path):
            digest = os.readlink(path)
        elif os.path.isfile(path) and status.st_size < 1 << 20:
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

    @classmethod
    def setUpClass(cls):
        cls.session = X11Session().__enter__()
        cls.glyphs = overlayText.Glyphs(cls.session)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def run_viewer(self, files, limit_memory=False, prefix=()):
        """A started run on `files`, and a snapshot of its folder taken
        before the viewer started."""
        prefix = list(prefix)
        if limit_memory:
            prefix += ["prlimit", f"--as={self.address_space_limit()}", "--"]
        run = ProgramRun(self.session, lambda folder: stage(folder, files), prefix)
        self.addCleanup(run.close)
        before = snapshot(run.folder)
        return run.start(), before

    def address_space_limit(self):
        """What the viewer maps when it runs a small mesh, plus 512 MiB: room
        to start, none for gigabytes of arrays."""
        if not hasattr(BadInput, "_limit"):
            run, _ = self.run_viewer(dict(zip((POSITIONS, NORMALS, COLORS), (TRIANGLE, UP_NORMALS, ORANGE))))
            run.wait_window()
            with open(f"/proc/{run.process.pid}/status") as f:
                peak = next(int(line.split()[1]) for line in f if line.startswith("VmPeak:"))
            run.close()
            BadInput._limit = peak * 1024 + (512 << 20)
        return BadInput._limit

    def vertex_count_text(self, run):
        """The bottom-left overlay text, once a frame shows it."""
        run.wait_window()

        def drawn():
            # A grab may come before the first frame is put up.
            image = run.grab()
            left = overlayText.left_text(self.glyphs, image)
            return image.pixel(2, 2) == BACKGROUND and "?" not in left and left
        return wait_until(drawn, 10, "a frame with the overlay", 0.1)

    def check_case(self, files, expect, limit_memory):
        prefix = []
        if any(isinstance(content, Unreadable) for content in files.values()):
            prefix, why_not = other_user()
            if prefix is None:
                self.skipTest(f"no other user to read as: {why_not}")
        run, before = self.run_viewer(files, limit_memory, prefix)
        if isinstance(expect, Fails):
            status = run.wait_exit(20)
            message = run.stderr()
            self.assertEqual(status, 1, message)
            self.assertEqual(len(message.splitlines()), 1, message)
            self.assertTrue(message.startswith("sngview: "), message)
            self.assertIn(os.path.join(run.folder, expect.file) + ": ", message)
            self.assertIn(expect.reason, message)
        else:
            self.assertEqual(self.vertex_count_text(run), f"{expect.vertices} verts")
            self.assertEqual(run.end_with_escape(), 0, run.stderr())
            self.assertEqual(run.stderr(), "")
        self.assertEqual(snapshot(run.folder), before, "the mesh files must stay as they were")


def _add_cases():
    for name, files, expect, limit_memory in CASES:
        def test(self, files=files, expect=expect, limit_memory=limit_memory):
            self.check_case(files, expect, limit_memory)
        setattr(BadInput, "test_" + name.replace(" ", "_").replace("-", "_"), test)


_add_cases()

if __name__ == "__main__":
    caseMain.main()

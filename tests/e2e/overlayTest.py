"""The overlay of the real viewer: the vertex count at the bottom left, 10
pixels from the left edge, and the frame rate at the bottom right, 90 pixels
from the right edge, both on a baseline 15 pixels above the bottom, read cell
by cell against the X server's 9x15 font. The decimal separator follows the
user's locale: on Linux the C library's, under Wine the regional settings in
the registry."""

import os
import subprocess

import caseMain
import overlayText
from viewerRun import ViewerCase, under_wine, wine_loader
from x11Session import wait_until

RATE_TIMEOUT = 30  # seconds for the first 60 frames


def positions_of_length(length):
    """A position file of `length` bytes, and normals and colours for three
    vertices; the vertices lie at the origin, far behind the start camera."""
    def write(folder):
        for name, size in (("Vertices.sng", length), ("Normals.sng", 36), ("Colors.sng", 48)):
            with open(os.path.join(folder, name), "wb") as out:
                out.write(bytes(size))
    return write


def german_locale():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return next((n for n in names if n.lower() in ("de_de.utf8", "de_de.utf-8")), None)


class Overlay(ViewerCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.glyphs = overlayText.Glyphs(cls.session)

    def texts(self, viewer):
        left, right, _ = overlayText.read_overlay(self.glyphs, viewer)
        return left, right

    def measured_rate(self, viewer):
        """The texts once the frame rate shows a measurement: the first comes
        after 60 frames, however long a busy machine takes to draw them."""
        def measured():
            texts = self.texts(viewer)
            return texts if texts[1] not in ("fps 0.0", "fps 0,0") else None
        return wait_until(measured, RATE_TIMEOUT, "a measured frame rate", 0.1)

    def test_vertex_count_follows_the_rounded_file_length(self):
        # 19 bytes round up to two vertices, 24 hold two, 12 hold one.
        for length, expected in ((19, "2 verts"), (24, "2 verts"), (12, "1 verts")):
            with self.subTest(length=length):
                viewer = self.start_viewer(positions_of_length(length))
                viewer.wait_window()
                self.assertEqual(self.texts(viewer)[0], expected)
                viewer.stop()

    def test_frame_rate_is_measured_and_shown(self):
        viewer = self.start_viewer(positions_of_length(36))
        viewer.wait_window()
        left, right = self.measured_rate(viewer)
        self.assertEqual(left, "3 verts")
        # Ten cells reach the edge: a rate of 100000 or more runs past it.
        self.assertRegex(right, r"^fps (\d+\.\d|\d{6})$")
        self.assertNotEqual(right, "fps 0.0")

    def set_win32_decimal_separator(self, separator):
        """Sets the separator of the user's regional settings in the Wine
        session's registry, where Windows keeps them, until the case ends.
        (Wine seeds them from a program's Unix locale, but programs of one
        session share them, so a separator set that way can be undone by
        the next program that starts.)"""
        key, wine = r"HKCU\Control Panel\International", wine_loader()
        before = subprocess.run([wine, "reg", "query", key, "/v", "sDecimal"], env=self.session.env,
                                capture_output=True, text=True, timeout=30).stdout.split()
        old = before[before.index("REG_SZ") + 1] if "REG_SZ" in before[:-1] else None
        subprocess.run([wine, "reg", "add", key, "/v", "sDecimal", "/d", separator, "/f"],
                       env=self.session.env, capture_output=True, timeout=30, check=True)
        restore = ["/d", old, "/f"] if old else ["/f"]
        self.addCleanup(subprocess.run, [wine, "reg", "add" if old else "delete", key, "/v", "sDecimal",
                                         *restore], env=self.session.env, capture_output=True, timeout=30)

    def test_decimal_separator_follows_the_users_locale(self):
        if under_wine():
            self.set_win32_decimal_separator(",")
            viewer = self.start_viewer(positions_of_length(36))
            viewer.wait_window()
            self.assertRegex(self.measured_rate(viewer)[1], r"^fps \d+,\d$")
            return
        locale = german_locale()
        if locale is None:
            self.skipTest("no German locale here (scripts/test generates one)")
        self.session.env["LC_ALL"] = locale
        try:
            viewer = self.start_viewer(positions_of_length(36))
            viewer.wait_window()
        finally:
            self.session.env["LC_ALL"] = "C"
        self.assertRegex(self.measured_rate(viewer)[1], r"^fps \d+,\d$")


if __name__ == "__main__":
    caseMain.main()

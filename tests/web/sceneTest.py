"""The page's picture held to the desktop viewer's: the default scene from the
start camera, and the overlay's 9x15 text, read against the X server's own
9x15 font and compared pixel for pixel with the desktop's, with the decimal
separator of the browser's language."""

import os
import re

# First: it puts the end-to-end cases' modules on the path.
from pageHarness import MESH_FILES, PageCase, main, web_build

import overlayText
import sceneGeometry as geo
from desktopPicture import DesktopViewer
from viewerRun import OVERLAY_BAND
from x11Session import wait_until


def differences(page, desktop, rows):
    """How far each pixel of the first `rows` rows lies from the desktop's:
    the largest difference of a channel."""
    return [max(abs(a - b) for a, b in zip(page.pixel(x, y), desktop.pixel(x, y)))
            for y in range(rows) for x in range(page.width)]


def keep(image, name):
    """Leaves a picture of a failed case in the working folder."""
    path = os.path.abspath(f"web-{name}.png")
    image.write_png(path)
    return path


class DesktopCase(PageCase):
    x_session = True

    def desktop(self, write_fixture):
        viewer = DesktopViewer(self.session, write_fixture)
        self.addCleanup(viewer.stop)
        return viewer


class DefaultScene(DesktopCase):
    def test_shows_the_default_scene_as_the_desktop_viewer_does(self):
        folder = self.page_folder()
        folder.link_default_scene()
        self.open_page(folder)
        self.wait_running()
        page = self.browser.still_canvas(timeout=60)

        def link_scene(path):
            for name in MESH_FILES:
                os.symlink(os.path.join(web_build(), name), os.path.join(path, name))
        desktop = self.desktop(link_scene).picture()

        self.assertEqual((page.width, page.height), (desktop.width, desktop.height))
        rows = page.height - OVERLAY_BAND
        diff = differences(page, desktop, rows)
        close = sum(d <= 2 for d in diff) / len(diff)
        far = sum(d > 16 for d in diff) / len(diff)
        # Two software renderers differ by a level here and there, and by an
        # edge pixel of some of the scene's smallest triangles.
        self.assertGreater(close, 0.99, f"{close:.2%} within 2 levels; {keep(page, 'scene-page')}, "
                                        f"{keep(desktop, 'scene-desktop')}")
        self.assertLess(far, 0.005, f"{far:.2%} more than 16 levels off")
        self.assertEqual(page.pixel(page.width // 2, 0), tuple(round(255 * c) for c in geo.BACKGROUND))


class OverlayCase(DesktopCase):
    """A triangle in the middle of the view leaves the overlay on the bare
    background, where two pictures of the same text agree in every pixel."""

    def page_overlay(self):
        folder = self.page_folder()
        geo.small_triangle(folder.path)
        self.open_page(folder)
        self.wait_running()
        glyphs = overlayText.Glyphs(self.session)

        def measured():
            image = self.browser.canvas()
            left, right = overlayText.left_text(glyphs, image), overlayText.right_text(glyphs, image)
            return (left, right, image) if right != "fps 0.0" and "?" not in left + right else None
        return wait_until(measured, 30, "the page's overlay with a measured frame rate", 0.2)


class Overlay(OverlayCase):
    def test_reads_and_looks_as_on_the_desktop(self):
        left, right, page = self.page_overlay()
        self.assertEqual(left, "3 verts")
        self.assertRegex(right, r"^fps [0-9]+\.[0-9]$")
        self.assertGreater(float(right[4:]), 1.0)

        desktop_viewer = self.desktop(geo.small_triangle)
        glyphs = overlayText.Glyphs(self.session)
        desktop = wait_until(
            lambda: (lambda image: image if overlayText.right_text(glyphs, image) != "fps 0.0" else None)(
                desktop_viewer.viewer.grab()), 30, "the desktop overlay's measured frame rate", 0.2)
        # Everything but the frame rate's digits: the vertex count, "fps "
        # and the background around them.
        digits_from = page.width - overlayText.RIGHT_TEXT_FROM_RIGHT + 4 * overlayText.ADVANCE
        for y in range(page.height - OVERLAY_BAND, page.height):
            for x in range(digits_from):
                if page.pixel(x, y) != desktop.pixel(x, y):
                    self.fail(f"pixel ({x}, {y}) is {page.pixel(x, y)} on the page, {desktop.pixel(x, y)} on the "
                              f"desktop; {keep(page, 'overlay-page')}, {keep(desktop, 'overlay-desktop')}")


class GermanOverlay(OverlayCase):
    language = "de-DE"

    def test_takes_the_decimal_separator_of_the_browsers_language(self):
        _, right, _ = self.page_overlay()
        self.assertTrue(re.fullmatch(r"fps [0-9]+,[0-9]", right), right)


if __name__ == "__main__":
    main()

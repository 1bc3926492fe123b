"""First frames of the real viewer: the background where nothing is drawn, a
triangle wound clockwise on the screen in its interpolated vertex colours at
the pixels the start camera and the 60-degree perspective put it, and the same
triangle wound the other way not drawn at all (front faces are culled)."""

import caseMain
import sceneGeometry as geo
from viewerRun import OVERLAY_BAND, ViewerCase

# Camera-space corners (right, up) at 100 units ahead; on the screen they go
# left-bottom, top, right-bottom: clockwise.
CORNERS = [(-40.0, -30.0), (0.0, 40.0), (40.0, -30.0)]
COLORS = [(1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)]
DISTANCE = 100.0


def triangle(clockwise):
    camera = geo.Camera()
    positions = [camera.in_front(DISTANCE, r, u) for r, u in CORNERS]
    colors = list(COLORS)
    if not clockwise:
        positions.reverse()
        colors.reverse()
    return positions, colors


def compare_picture(image, positions, colors, step=1):
    """Every pixel clearly inside the triangle shows the colour interpolated
    from its corners; every pixel clearly outside shows the background.
    Returns the mismatches and the number of pixels inside."""
    camera = geo.Camera()
    corners = [camera.to_image(p, image.width, image.height) for p in positions]
    background = tuple(round(255 * c) for c in geo.BACKGROUND)
    mismatches, inside = [], 0
    for row in range(0, image.height - OVERLAY_BAND, step):
        for column in range(0, image.width, step):
            weights = geo.barycentric((column + 0.5, row + 0.5), *corners)
            if min(weights) > 0.02:
                expected = tuple(round(255 * sum(w * c[i] for w, c in zip(weights, colors)))
                                 for i in range(3))
                tolerance = 3
                inside += 1
            elif min(weights) < -0.02:
                expected, tolerance = background, 1
            else:
                continue  # on an edge: coverage there is the rasterizer's rule
            got = image.pixel(column, row)
            if any(abs(g - e) > tolerance for g, e in zip(got, expected)):
                mismatches.append(((column, row), got, expected))
    return mismatches, inside


class FirstFrames(ViewerCase):
    def show(self, clockwise):
        positions, colors = triangle(clockwise)
        viewer = self.start_viewer(lambda folder: geo.write_mesh(folder, positions, colors))
        viewer.wait_window()
        return viewer, viewer.still_image(), positions, colors

    def test_clockwise_triangle_shows_its_colours_on_the_background(self):
        viewer, image, positions, colors = self.show(clockwise=True)
        mismatches, inside = compare_picture(image, positions, colors)
        self.assertEqual(mismatches[:5], [], f"{len(mismatches)} pixels differ")
        self.assertGreater(inside, 20000)  # the triangle fills a good part of the view
        self.assertTrue(viewer.running())

    def test_counter_clockwise_triangle_is_culled(self):
        viewer, image, positions, _ = self.show(clockwise=False)
        background = [geo.BACKGROUND] * 3
        mismatches, _ = compare_picture(image, positions, background)
        self.assertEqual(mismatches[:5], [], f"{len(mismatches)} pixels differ from the background")


if __name__ == "__main__":
    caseMain.main()

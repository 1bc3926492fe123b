"""Keys held through XTest steer the real viewer. The scene is a ring of posts
around the start eye, each its own colour, post 0 straight ahead: which post
sits mid-view tells the heading, a post's size the distance, its top edge the
height of the eye. A released key (or one whose window lost the keyboard
focus) must let the picture come to rest."""

import itertools
import math
import time

import caseMain
import sceneGeometry as geo
from viewerRun import OVERLAY_BAND, ViewerCase
from x11Session import wait_until

POSTS = 24
RADIUS = 2500.0       # beyond what a second of flying covers
POST_WIDTH = 400.0
POST_HALF_HEIGHT = 400.0
# Colours a post can have: not the white of the overlay, nor the black that
# zeroed (unread) colours draw.
PALETTE = [c for c in itertools.product((0.0, 0.5, 1.0), repeat=3)
           if c not in ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0))][:POSTS]


def post_ring(folder, bands=((-POST_HALF_HEIGHT, POST_HALF_HEIGHT, None),)):
    """A ring of posts around the start eye, each made of `bands`: (bottom,
    top, colour) heights above the eye, a colour of None taking the post's own
    from PALETTE."""
    eye = geo.START_EYE
    positions, colors = [], []
    for k in range(POSTS):
        azimuth = geo.START_YAW + 2 * math.pi * k / POSTS
        ahead = (math.cos(azimuth), 0.0, math.sin(azimuth))
        right = (-ahead[2], 0.0, ahead[0])  # as seen from the eye

        def corner(across, up):
            return (eye[0] + RADIUS * ahead[0] + across * right[0],
                    eye[1] + up,
                    eye[2] + RADIUS * ahead[2] + across * right[2])
        half = POST_WIDTH / 2
        for bottom, top, colour in bands:
            bl, tl = corner(-half, bottom), corner(-half, top)
            tr, br = corner(half, top), corner(half, bottom)
            positions += [bl, tl, tr, bl, tr, br]  # clockwise as seen from the eye
            colors += [colour or PALETTE[k]] * 6
    geo.write_mesh(folder, positions, colors)


class Post:
    def __init__(self):
        self.pixels = 0
        self.left = self.top = 10 ** 9
        self.right = self.bottom = -1
        self.column_sum = 0

    def add(self, column, row):
        self.pixels += 1
        self.column_sum += column
        self.left, self.right = min(self.left, column), max(self.right, column)
        self.top, self.bottom = min(self.top, row), max(self.bottom, row)

    @property
    def centre(self):
        return self.column_sum / self.pixels


def _colour_index():
    """Pixel bytes to post number; flat colours land within one step of 255 x c."""
    index = {}
    for k, colour in enumerate(PALETTE):
        exact = [round(255 * c) for c in colour]
        for delta in itertools.product((-1, 0, 1), repeat=3):
            index[bytes(min(255, max(0, e + d)) for e, d in zip(exact, delta))] = k
    return index


_COLOUR_INDEX = _colour_index()


def posts_in(image):
    """The visible posts by number, found by their colours."""
    found = {}
    for row in range(image.height - OVERLAY_BAND):
        line = image.rows(row, row + 1)
        for column in range(image.width):
            k = _COLOUR_INDEX.get(line[3 * column:3 * column + 3])
            if k is not None:
                found.setdefault(k, Post()).add(column, row)
    return {k: post for k, post in found.items() if post.pixels >= 50}


def central_post(image):
    posts = posts_in(image)
    return min(posts, key=lambda k: abs(posts[k].centre - image.width / 2)), posts


def offset(k):
    """Post number as a signed offset from straight ahead."""
    return (k + POSTS // 2) % POSTS - POSTS // 2


class Keys(ViewerCase):
    def ready_viewer(self):
        viewer = self.start_viewer(post_ring)
        viewer.wait_window()
        viewer.wait_focus()
        start = viewer.still_image()
        ahead, posts = central_post(start)
        self.assertEqual(ahead, 0, "post 0 is straight ahead of the start camera")
        return viewer, start, posts

    def hold(self, key, seconds):
        self.addCleanup(self.session.run, "xdotool", "keyup", key, check=False)
        self.session.xdotool("keydown", key, "sleep", str(seconds), "keyup", key)

    def test_forward_keys_move_the_view_and_it_comes_to_rest(self):
        for key in ("w", "Up"):
            with self.subTest(key=key):
                viewer, start, before = self.ready_viewer()
                self.hold(key, 1.0)
                after_image = viewer.still_image()
                self.assertNotEqual(after_image.rows(0, 400), start.rows(0, 400))
                ahead, after = central_post(after_image)
                self.assertEqual(ahead, 0, "moving forward keeps the heading")
                growth = (after[0].right - after[0].left) / (before[0].right - before[0].left)
                self.assertGreater(growth, 1.1, "the post ahead comes nearer")
                viewer.stop()

    def test_a_turns_left_and_d_turns_right(self):
        for key, side in (("a", -1), ("d", 1)):
            with self.subTest(key=key):
                viewer, _, _ = self.ready_viewer()
                self.hold(key, 0.2)
                ahead, _ = central_post(viewer.still_image())
                # A fifth of a second of turning covers a few posts, well
                # short of half the ring.
                self.assertIn(offset(ahead) * side, range(1, POSTS // 2), f"post {ahead} ahead")
                viewer.stop()

    def test_keypad_minus_raises_the_eye(self):
        viewer, _, before = self.ready_viewer()
        self.hold("KP_Subtract", 1.0)
        ahead, after = central_post(viewer.still_image())
        self.assertEqual(ahead, 0)
        self.assertAlmostEqual(after[0].centre, before[0].centre, delta=2, msg="no turn, no sideways move")
        self.assertGreater(after[0].top - before[0].top, 8, "a higher eye sees the post lower")

    def test_main_keyboard_minus_does_nothing(self):
        viewer, start, _ = self.ready_viewer()
        self.hold("minus", 1.0)
        now = viewer.still_image()
        band = start.height - OVERLAY_BAND
        self.assertEqual(now.rows(0, band), start.rows(0, band))

    def test_a_key_held_while_the_focus_leaves_stops_acting(self):
        viewer, start, _ = self.ready_viewer()
        self.addCleanup(self.session.run, "xdotool", "keyup", "w", check=False)
        self.session.xdotool("keydown", "w")
        time.sleep(0.3)
        other = self.session.spawn(["xlogo", "-geometry", "150x150+900+100"])
        self.addCleanup(self.session.stop, other)
        wait_until(lambda: self.session.run("xdotool", "search", "--onlyvisible", "--class", "xlogo",
                                            check=False).split(), 5, "xlogo's window")
        self.session.xdotool("mousemove", "975", "175", "click", "1")
        wait_until(lambda: self.session.focused_window() not in (viewer.window, None), 5,
                   "the focus to leave the viewer")
        # W is still down on the keyboard; still flying, the eye would not
        # reach the ring within this time.
        moved = viewer.still_image(timeout=2)
        self.assertNotEqual(moved.rows(0, 400), start.rows(0, 400), "W acted before the focus left")
        self.assertTrue(viewer.running())


if __name__ == "__main__":
    caseMain.main()

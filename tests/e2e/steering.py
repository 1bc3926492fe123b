"""Steering the real viewer with held keys, for the key cases (keysTest) and
the keyboard-layout cases (keyboardLayoutTest). The scene is a ring of posts
around the start eye, each its own colour, post 0 straight ahead: which post
sits mid-view tells the heading, a post's size the distance, its top edge the
height of the eye. In the tall ring each post's part below the eye has one
shared colour, whose top is the horizon: it tells the pitch even when it
leaves the view.

A key is judged while it is held: it is pressed, the window is grabbed until
the view has moved far enough to tell, that picture is judged against the
one before the press, and only then is the key released; the picture must
then come to rest. A release that comes late, or a press and release that one
slow event pump sees together (and rightly ignores), changes nothing, and a
key that steers the wrong way is caught at its first move."""

import itertools
import math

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

# The tall ring's posts rise to 25 degrees above the eye: in view when the
# view tilts up to its limit (45 degrees, the view 30 either side of that),
# yet clear of the top-left corner at the start, where the first frame shows.
# Their part below the eye reaches 60 degrees down: in view at the lower limit.
POST_TOP = RADIUS * math.tan(math.radians(25))
POST_BOTTOM = -RADIUS * math.tan(math.radians(60))
BELOW_EYE = (0.25, 0.25, 0.25)  # in no post's palette, nor the background
_BELOW_EYE_BYTES = bytes(round(255 * c) for c in BELOW_EYE)
assert BELOW_EYE not in PALETTE

STEER_TIMEOUT = 10  # seconds for a held key to move the view far enough to tell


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


def tall_post_ring(folder):
    post_ring(folder, bands=((0.0, POST_TOP, None), (POST_BOTTOM, 0.0, BELOW_EYE)))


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


def offset(k):
    """Post number as a signed offset from straight ahead."""
    return (k + POSTS // 2) % POSTS - POSTS // 2


def horizon_of(image):
    """The row of the horizon: the top of the colour below the eye (0 when it
    lies above the view, the height of the picture when below)."""
    rows = image.height - OVERLAY_BAND
    for row in range(rows):
        line = image.rows(row, row + 1)
        at = line.find(_BELOW_EYE_BYTES)
        while at >= 0 and at % 3:
            at = line.find(_BELOW_EYE_BYTES, at + 1)
        if at >= 0:
            return row
    return rows


def nearest_to_middle(spans, width):
    """Of {post: (left, right)}, the post whose middle is nearest the middle column."""
    return min(spans, key=lambda k: abs((spans[k][0] + spans[k][1]) / 2 - width / 2), default=None)


def spans_on_row(image, row):
    """{post: (left, right)} of the posts one row of `image` crosses: a read of
    one row, quick enough to grab a moving view again before it passes a post."""
    line = image.rows(row, row + 1)
    spans = {}
    for column in range(image.width):
        k = _COLOUR_INDEX.get(line[3 * column:3 * column + 3])
        if k is not None:
            left, _ = spans.get(k, (column, column))
            spans[k] = (left, column)
    return spans


def top_in_column(image, column, k):
    """The first row from the top where post `k` crosses `column`, or None."""
    return next((row for row in range(image.height - OVERLAY_BAND)
                 if _COLOUR_INDEX.get(image.rows(row, row + 1)[3 * column:3 * column + 3]) == k), None)


class View:
    """What a picture of the ring tells: the posts, the one nearest the middle,
    and the horizon's row."""

    def __init__(self, image):
        self.image = image
        self.posts = posts_in(image)
        self.ahead = nearest_to_middle({k: (p.left, p.right) for k, p in self.posts.items()}, image.width)
        self.horizon = horizon_of(image)

    def width(self, k):
        return self.posts[k].right - self.posts[k].left

    def eye_row(self):
        """The row through the middle of the post ahead."""
        post = self.posts[self.ahead]
        return (post.top + post.bottom) // 2


class Move:
    """What a key must do to the view: `changed(before, image)`, a quick look
    at one row or column, says when a picture has moved from the View `before`
    well past what `check(case, before, now)` then asks of its View. (The
    view tilts up, so a post's sides lean and one row or column differs from
    the whole post by a pixel or so.)"""

    def __init__(self, changed, check):
        self.changed = changed
        self.check = check


def _heading_changed(before, image):
    spans = spans_on_row(image, before.eye_row())
    ahead = nearest_to_middle(spans, image.width)
    if ahead is None or ahead == before.ahead or before.ahead not in spans:
        return ahead != before.ahead

    def distance(k):
        return abs((spans[k][0] + spans[k][1]) / 2 - image.width / 2)
    return distance(ahead) + 4 < distance(before.ahead)


def _distance_changed(before, image):
    row = before.eye_row()
    spans = spans_on_row(image, row)
    was = spans_on_row(before.image, row)[before.ahead]
    if nearest_to_middle(spans, image.width) != before.ahead:
        return True
    left, right = spans[before.ahead]
    return not 0.85 < (right - left) / (was[1] - was[0]) < 1.15


def _pitch_changed(before, image):
    return abs(horizon_of(image) - before.horizon) > 8


def _height_changed(before, image):
    column = round(before.posts[before.ahead].centre)
    top = top_in_column(image, column, before.ahead)
    was = top_in_column(before.image, column, before.ahead)
    return top is None or abs(top - was) > 10


def _forward(case, before, now):
    case.assertEqual(now.ahead, before.ahead, "moving keeps the heading")
    case.assertGreater(now.width(now.ahead) / before.width(before.ahead), 1.1, "the post ahead comes nearer")


def _back(case, before, now):
    case.assertEqual(now.ahead, before.ahead, "moving keeps the heading")
    case.assertLess(now.width(now.ahead) / before.width(before.ahead), 0.9, "the post ahead goes away")


def _turn(side):
    def check(case, before, now):
        case.assertIsNotNone(now.ahead, "a post in view")
        case.assertIn(offset(now.ahead - before.ahead) * side, range(1, POSTS // 2),
                      f"post {now.ahead} ahead after post {before.ahead}")
    return check


def _look_up(case, before, now):
    case.assertEqual(now.ahead, before.ahead, "looking up keeps the heading")
    case.assertGreater(now.horizon - before.horizon, 8, "the horizon sinks in the view")


def _look_down(case, before, now):
    case.assertGreater(before.horizon - now.horizon, 8, "the horizon rises in the view")


def _rise(case, before, now):
    case.assertEqual(now.ahead, before.ahead, "rising keeps the heading")
    was = before.posts[before.ahead]
    post = now.posts[now.ahead]
    case.assertAlmostEqual(post.centre, was.centre, delta=2, msg="no turn, no sideways move")
    case.assertGreater(post.top - was.top, 8, "a higher eye sees the post lower")


FORWARD = Move(_distance_changed, _forward)
BACK = Move(_distance_changed, _back)
TURN_LEFT = Move(_heading_changed, _turn(-1))
TURN_RIGHT = Move(_heading_changed, _turn(1))
LOOK_UP = Move(_pitch_changed, _look_up)
LOOK_DOWN = Move(_pitch_changed, _look_down)
RISE = Move(_height_changed, _rise)


class SteeringCase(ViewerCase):
    def ready_viewer(self, ring=post_ring):
        """A viewer of `ring` with the keyboard focus, and its still view."""
        viewer = self.start_viewer(ring)
        viewer.wait_window()
        viewer.wait_focus()
        view = View(viewer.still_image())
        self.assertEqual(view.ahead, 0, "post 0 is straight ahead of the start camera")
        return viewer, view

    def press(self, key):
        self.addCleanup(self.session.run, "xdotool", "keyup", key, check=False)
        self.session.xdotool("keydown", key)

    def steer(self, viewer, key, move, before):
        """Holds `key` until the view has moved from `before` far enough to
        tell, judges that picture by `move`, and returns the view once the
        picture has come to rest after the release."""
        def moved():
            image = viewer.grab()
            return image if move.changed(before, image) else None
        self.press(key)
        try:
            image = wait_until(moved, STEER_TIMEOUT, f"{key} to move the view", 0)
        finally:
            self.session.xdotool("keyup", key)
        move.check(self, before, View(image))
        return View(viewer.still_image())

    def hold_without_effect(self, viewer, key, seconds):
        """Holds `key` for `seconds`: the picture must not change."""
        before = viewer.still_image()
        self.press(key)
        self.session.xdotool("sleep", str(seconds), "keyup", key)
        band = before.height - OVERLAY_BAND
        self.assertEqual(viewer.still_image().rows(0, band), before.rows(0, band), f"{key} moved the view")

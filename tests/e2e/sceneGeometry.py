"""Where things land on the screen, worked out apart from the viewer: the
start camera, a look-at view and a 60-degree perspective built here the way
the GLU documentation defines them, and the viewport mapping. The fixture
meshes are made from these too, so expected pixels never come from a run."""

import math
import os
import struct

NEAR, FAR, FOV_Y = 0.1, 10000.0, 60.0
BACKGROUND = (0.1, 0.2, 0.5)


def f32(value):
    """The value as the viewer stores it: the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


# The start camera. Only the sine of the pitch is used, so any pitch with the
# same sine gives the same view.
START_EYE = (f32(982.6245), f32(24.0), f32(-2327.377))
START_YAW = f32(-4.050008)
START_PITCH = f32(-87.81251)


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _normalized(v):
    length = math.sqrt(sum(x * x for x in v))
    return tuple(x / length for x in v)


def _mul(m, n):
    return [[sum(m[i][k] * n[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def perspective(aspect):
    f = 1.0 / math.tan(math.radians(FOV_Y) / 2)
    return [[f / aspect, 0, 0, 0],
            [0, f, 0, 0],
            [0, 0, (FAR + NEAR) / (NEAR - FAR), 2 * FAR * NEAR / (NEAR - FAR)],
            [0, 0, -1, 0]]


def look_at(eye, centre, up=(0.0, 1.0, 0.0)):
    f = _normalized(_sub(centre, eye))
    s = _normalized(_cross(f, up))
    u = _cross(s, f)
    rotation = [[*s, 0], [*u, 0], [-f[0], -f[1], -f[2], 0], [0, 0, 0, 1]]
    translation = [[1, 0, 0, -eye[0]], [0, 1, 0, -eye[1]], [0, 0, 1, -eye[2]], [0, 0, 0, 1]]
    return _mul(rotation, translation)


class Camera:
    """An eye with the viewer's heading and pitch angles."""

    def __init__(self, eye=START_EYE, yaw=START_YAW, pitch=START_PITCH):
        self.eye, self.yaw, self.pitch = eye, yaw, pitch

    def direction(self):
        """Not normalized: unit horizontal part, sin(pitch) vertical."""
        return (math.cos(self.yaw), math.sin(self.pitch), math.sin(self.yaw))

    def basis(self):
        """Right, up and forward unit vectors of the view."""
        f = _normalized(self.direction())
        s = _normalized(_cross(f, (0.0, 1.0, 0.0)))
        return s, _cross(s, f), f

    def in_front(self, distance, right, up):
        """The world point `distance` ahead, shifted `right` and `up` across the view."""
        s, u, f = self.basis()
        return tuple(self.eye[i] + distance * f[i] + right * s[i] + up * u[i] for i in range(3))

    def to_image(self, point, width, height):
        """(column, row from the top) in a client area of width x height, as
        floats; pixel (c, r) covers [c, c+1) x [r, r+1)."""
        centre = tuple(e + d for e, d in zip(self.eye, self.direction()))
        m = _mul(perspective(width / height), look_at(self.eye, centre))
        clip = [sum(m[i][k] * v for k, v in enumerate((*point, 1.0))) for i in range(4)]
        if clip[3] <= 0:
            raise ValueError("point behind the eye")
        x = (clip[0] / clip[3] + 1) * width / 2
        y = (clip[1] / clip[3] + 1) * height / 2
        return x, height - y


def barycentric(p, a, b, c):
    area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    wa = ((b[0] - p[0]) * (c[1] - p[1]) - (b[1] - p[1]) * (c[0] - p[0])) / area
    wb = ((c[0] - p[0]) * (a[1] - p[1]) - (c[1] - p[1]) * (a[0] - p[0])) / area
    return wa, wb, 1 - wa - wb


def small_triangle(folder):
    """A yellow triangle a few pixels wide, 100 units ahead of the start camera."""
    camera = Camera()
    write_mesh(folder, [camera.in_front(100, r, u) for r, u in [(-1, 0), (0, 1), (1, 0)]],
               [(1.0, 1.0, 0.0)] * 3)


def write_mesh(folder, positions, colors, normals=None):
    """The three mesh files: 12-byte positions and normals, 16-byte colours."""
    normals = normals or [(0.0, 0.0, 1.0)] * len(positions)
    files = {"Vertices.sng": b"".join(struct.pack("<3f", *p) for p in positions),
             "Normals.sng": b"".join(struct.pack("<3f", *n) for n in normals),
             "Colors.sng": b"".join(struct.pack("<4f", *c, 1.0) for c in colors)}
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)

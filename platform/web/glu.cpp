// GLU's gluPerspective and gluLookAt for the page. Emscripten's emulation
// has both, but its gluLookAt hands its arguments to its matrix library in
// the wrong order and leaves the matrix as it was, and its gluPerspective
// replaces the current matrix where GLU multiplies it. These follow GLU's
// definitions and the arithmetic of the desktop's GLU: the perspective in
// double precision, the look-at's rotation in single precision, both
// multiplied onto the current matrix.
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

void normalize(float (&v)[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0)
        return;
    for (float& component : v)
        component /= length;
}

void cross(const float (&a)[3], const float (&b)[3], float (&out)[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

extern "C" {

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const double radians = fovy / 2 * M_PI / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    // Column-major.
    const GLdouble m[16] = {cotangent / aspect, 0, 0, 0,
                            0, cotangent, 0, 0,
                            0, 0, -(zFar + zNear) / deltaZ, -1,
                            0, 0, -2 * zNear * zFar / deltaZ, 0};
    glMultMatrixd(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    float side[3];
    normalize(forward);
    cross(forward, up, side);
    normalize(side);
    cross(side, forward, up);
    // Column-major: the rows of the rotation are side, up and -forward.
    const GLfloat m[16] = {side[0], up[0], -forward[0], 0,
                           side[1], up[1], -forward[1], 0,
                           side[2], up[2], -forward[2], 0,
                           0, 0, 0, 1};
    glMultMatrixf(m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

}  // extern "C"

// The start view, from the camera code itself so the two cannot drift apart.
#include "tools/sngtool/shared/startView.h"

#include <cmath>

#include "camera/flyCamera.h"
#include "tools/sngtool/shared/portableMath.h"

namespace {

// The client area the viewer's window gets (648 x 507 outer, less the frame).
constexpr double kClientWidth = 646, kClientHeight = 482;
constexpr double kFovYDegrees = 60, kNear = 0.1, kFar = 10000;

// Scales in place to length 1; `v` must not be all zero, since the length is the divisor.
void normalize(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

StartView startView()
{
    CameraState camera = startCamera();
    // No key is down, so moveCamera serves here to turn the start camera into its look-at points.
    const int32_t noKeys[256] = {};
    const LookAt look = moveCamera(camera, noKeys, 0);

    StartView view{};
    view.aspectRatio = kClientWidth / kClientHeight;
    view.fovY = kFovYDegrees * M_PI / 180;
    view.eye[0] = look.eyeX;
    view.eye[1] = look.eyeY;
    view.eye[2] = look.eyeZ;
    double f[3] = {look.centreX - look.eyeX, look.centreY - look.eyeY, look.centreZ - look.eyeZ};
    normalize(f);
    const double worldUp[3] = {look.upX, look.upY, look.upZ};
    double s[3], u[3];
    // The order sets the sign: forward (0,0,-1) and up (0,1,0) give right (1,0,0). Forward and
    // world up must not be parallel, or the product is zero.
    cross(f, worldUp, s);
    normalize(s);
    // Already unit length, because s and f are unit and perpendicular.
    cross(s, f, u);
    for (int i = 0; i < 3; ++i) {
        view.forward[i] = f[i];
        view.right[i] = s[i];
        view.up[i] = u[i];
    }

    // The look-at rows, then the perspective, as the fixed-function pipeline
    // builds them.
    double viewMatrix[16] = {};  // column-major
    // Rows are right, up and minus forward, since the eye looks down its negative z axis; row r of
    // column i sits at i * 4 + r.
    for (int i = 0; i < 3; ++i) {
        viewMatrix[i * 4 + 0] = s[i];
        viewMatrix[i * 4 + 1] = u[i];
        viewMatrix[i * 4 + 2] = -f[i];
    }
    // The translation brings the eye to the origin; the third term is positive because its row
    // holds -f.
    viewMatrix[12] = -(s[0] * view.eye[0] + s[1] * view.eye[1] + s[2] * view.eye[2]);
    viewMatrix[13] = -(u[0] * view.eye[0] + u[1] * view.eye[1] + u[2] * view.eye[2]);
    viewMatrix[14] = f[0] * view.eye[0] + f[1] * view.eye[1] + f[2] * view.eye[2];
    viewMatrix[15] = 1;

    // For 60 degrees this is about 1.732; divided by the aspect ratio 646/482 it gives about 1.292
    // for x.
    const double cot = 1 / portable::tan(view.fovY / 2);
    double projection[16] = {};
    projection[0] = cot / view.aspectRatio;
    projection[5] = cot;
    projection[10] = -(kFar + kNear) / (kFar - kNear);
    // Makes clip w the distance along the forward direction, which projectPoint divides by and
    // tests.
    projection[11] = -1;
    projection[14] = -2 * kFar * kNear / (kFar - kNear);

    // Projection stands on the left, so a point goes through the view first.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * viewMatrix[column * 4 + k];
            view.clip[column * 4 + row] = sum;
        }
    }
    return view;
}

Projected projectPoint(const StartView& view, const Vector3& p)
{
    const double* m = view.clip;
    // The z row (m[2], m[6], m[10], m[14]) is left out because Projected carries no depth.
    const double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Written as a negation so that a NaN is rejected too. Points at or behind the eye stop here,
    // before the division; the near and far planes are not tested, and x and y may fall outside
    // [-1, 1].
    if (!(w > 0))
        return {0, 0, false};
    return {x / w, y / w, true};
}

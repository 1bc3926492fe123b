// Orthographic views in opposite pairs, one of each pair on the upper half
// of a spherical Fibonacci lattice, rasterised in batches: every thread takes
// a run of triangles and draws it into all views of the batch, so the
// triangles are read once a batch. The two views of a pair see the same
// picture mirrored, so each triangle is set up once for both.
#include "tools/sngtool/convert/visibilityVotes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "tools/sngtool/convert/parallelFor.h"

namespace {

constexpr int kPairsPerBatch = 8;
constexpr size_t kTriangleChunk = 1 << 12;
constexpr size_t kBlock = 512;  // triangles tested together, in arrays the compiler vectorises
constexpr uint64_t kNothing = std::numeric_limits<uint64_t>::max();
constexpr uint32_t kClockwiseBit = 1u << 31;

// The golden angle's cosine and sine: the lattice turns by it from one view
// to the next, by multiplication, so no platform's trigonometry enters.
constexpr double kGoldenCos = -0.7373688780783197, kGoldenSin = 0.6754902942615238;

struct View {
    float u[3], v[3], d[3];  // screen axes scaled to pixels; toward the viewer (unit)
    float offsetU, offsetV;
    int resolution;          // pixels across
};

// The coordinates the views draw: (p - centre) * scale, in double, so a
// model spans the views whatever its size and place. Float arithmetic on
// the file's own coordinates would lose a subnormal extent, or a tiny one
// far from the origin, and push its corners off the view. Where it keeps
// every detail, the frame is the identity and the views take the file's
// coordinates as they are, which gives the pixels they always gave.
struct Frame {
    double centre[3] = {0, 0, 0};
    double scale = 1;
    bool identity() const { return scale == 1 && centre[0] == 0 && centre[1] == 0 && centre[2] == 0; }
};

void normalize(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

int resolutionFor(size_t triangles)
{
    const double count = double(triangles);
    const double wanted = std::min(4 * std::sqrt(count), kMaxVisibilityResolution * std::sqrt(kFinestViewsUpTo / count));
    return int(std::min<double>(kMaxVisibilityResolution, std::max<double>(kMinVisibilityResolution, wanted)));
}

int viewPairsFor(size_t triangles)
{
    const double count = double(triangles);
    return (count > kFewestViewsFrom  ? kFewestVisibilityViews
            : count > kFinestViewsUpTo ? kFewerVisibilityViews
                                       : kMostVisibilityViews) /
           2;
}

// The views around the bounding sphere of `positions`, every one a corner
// of some triangle, and the frame they draw in.
std::vector<View> makeViews(const std::vector<Vector3>& positions, int pairs, int resolution, Frame& frame)
{
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    double reach = 0;
    for (const Vector3& p : positions) {
        const double q[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], q[i]);
            high[i] = std::max(high[i], q[i]);
            reach = std::max(reach, std::fabs(q[i]));
        }
    }
    double centre[3], radius = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (low[i] + high[i]) / 2;
        radius += (high[i] - low[i]) * (high[i] - low[i]) / 4;
    }
    radius = std::sqrt(radius);
    // A little margin, so no corner lands exactly on the border.
    double scale = radius > 0 ? resolution / (2.02 * radius) : 1;
    // Float keeps a sixty-fourth of a pixel on the file's coordinates while
    // they reach no more than 2^17 pixels from the origin, and the scaled
    // axes stay normal floats.
    const bool direct = reach * scale <= 0x1p17 && scale >= 0x1p-90 && scale <= 0x1p90;
    if (!direct) {
        for (int i = 0; i < 3; ++i) {
            frame.centre[i] = centre[i];
            centre[i] = 0;
        }
        frame.scale = scale;
        scale = 1;
    }

    // The directions with z > 0 of the 2 x pairs-point lattice; their
    // opposites are the other views.
    std::vector<View> views(pairs);
    double c = 1, s = 0;
    for (int k = 0; k < pairs; ++k) {
        const double z = 1 - (2 * k + 1) / double(2 * pairs);
        const double r = std::sqrt(1 - z * z);
        double d[3] = {r * c, r * s, z};
        // Any axis far from d gives the screen's first axis.
        const double axis[3] = {std::fabs(d[0]) < 0.6 ? 1.0 : 0.0, std::fabs(d[0]) < 0.6 ? 0.0 : 1.0, 0};
        double u[3] = {axis[1] * d[2] - axis[2] * d[1], axis[2] * d[0] - axis[0] * d[2], axis[0] * d[1] - axis[1] * d[0]};
        normalize(u);
        double v[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
        normalize(v);
        View& view = views[k];
        for (int i = 0; i < 3; ++i) {
            view.u[i] = float(u[i] * scale);
            view.v[i] = float(v[i] * scale);
            view.d[i] = float(d[i]);
        }
        view.resolution = resolution;
        view.offsetU = float(resolution / 2.0 - (u[0] * centre[0] + u[1] * centre[1] + u[2] * centre[2]) * scale);
        view.offsetV = float(resolution / 2.0 - (v[0] * centre[0] + v[1] * centre[1] + v[2] * centre[2]) * scale);
        const double nc = c * kGoldenCos - s * kGoldenSin;
        s = c * kGoldenSin + s * kGoldenCos;
        c = nc;
    }
    return views;
}

// Floats in an order that unsigned comparison keeps.
uint32_t orderedBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

void keepNearest(uint64_t* pixel, uint64_t key)
{
    uint64_t held = __atomic_load_n(pixel, __ATOMIC_RELAXED);
    while (key < held && !__atomic_compare_exchange_n(pixel, &held, key, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
    }
}

// A screen coordinate clamped to the view, a NaN to 0: rounding can put a
// corner a little past the border. In this operand order the compiler takes
// min and max as the processor's, so findCovering stays vectorised.
float insideView(float coordinate, int resolution)
{
    return std::min(std::max(0.0f, coordinate), float(resolution));
}

// The first pixel whose centre (i + 0.5) is at or past `low`, and the last
// at or before `high`, within the view.
int firstPixel(float low, int resolution) { return int(insideView(low, resolution) + 0.5f); }
int lastPixel(float high, int resolution)
{
    return std::min(resolution - 1, int(insideView(high, resolution) - 0.5f));
}

// The triangles of one block, corners in the views' frame in separate
// arrays, and the pixels each covers in the view at hand.
struct CornerBlock {
    float x[3][kBlock], y[3][kBlock], z[3][kBlock];
    int16_t firstX[kBlock], lastX[kBlock], firstY[kBlock], lastY[kBlock];
    uint8_t covers[kBlock];
};

// A corner of the block on the screen of `view`.
void project(const View& view, const CornerBlock& b, int k, size_t i, float& x, float& y)
{
    x = view.u[0] * b.x[k][i] + view.u[1] * b.y[k][i] + view.u[2] * b.z[k][i] + view.offsetU;
    y = view.v[0] * b.x[k][i] + view.v[1] * b.y[k][i] + view.v[2] * b.z[k][i] + view.offsetV;
}

// Draws triangle `i` of the block, which findCovering found covering pixels
// of `view`, into it and, mirrored top to bottom, into the view from the
// opposite direction, which sees its other side at the opposite depth.
void drawTriangle(const View& view, const CornerBlock& b, size_t i, uint32_t triangle, uint64_t* pixels,
                  uint64_t* opposite)
{
    float x[3], y[3];
    for (int k = 0; k < 3; ++k)
        project(view, b, k, i, x[k], y[k]);
    const int x0 = b.firstX[i], x1 = b.lastX[i], y0 = b.firstY[i], y1 = b.lastY[i];
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(area > 0 || area < 0))
        return;
    float z[3];
    for (int k = 0; k < 3; ++k)
        z[k] = view.d[0] * b.x[k][i] + view.d[1] * b.y[k][i] + view.d[2] * b.z[k][i];
    // The screen axes and the view direction form a right-handed frame, so a
    // positive area shows the counter-clockwise side; the opposite view sees
    // the other.
    const uint32_t side = area > 0 ? 0 : kClockwiseBit;
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (int py = y0; py <= y1; ++py) {
        const float cy = py + 0.5f;
        for (int px = x0; px <= x1; ++px) {
            const float cx = px + 0.5f;
            const float w0 = sign * ((x[2] - x[1]) * (cy - y[1]) - (y[2] - y[1]) * (cx - x[1]));
            const float w1 = sign * ((x[0] - x[2]) * (cy - y[2]) - (y[0] - y[2]) * (cx - x[2]));
            const float w2 = sign * ((x[1] - x[0]) * (cy - y[0]) - (y[1] - y[0]) * (cx - x[0]));
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            const float depth = (w0 * z[0] + w1 * z[1] + w2 * z[2]) / (sign * area);
            // The nearest is the one furthest along the direction to the viewer.
            keepNearest(&pixels[size_t(py) * view.resolution + px], uint64_t(orderedBits(-depth)) << 32 | side | triangle);
            keepNearest(&opposite[size_t(view.resolution - 1 - py) * view.resolution + px],
                        uint64_t(orderedBits(depth)) << 32 | (side ^ kClockwiseBit) | triangle);
        }
    }
}

void loadBlock(const Triangles& triangles, size_t start, size_t count, const Frame& frame, CornerBlock& block)
{
    if (frame.identity()) {
        for (size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                const Vector3& q = triangles.at(start + i, k);
                block.x[k][i] = q.x;
                block.y[k][i] = q.y;
                block.z[k][i] = q.z;
            }
        }
        return;
    }
    const double* c = frame.centre;
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Vector3& q = triangles.at(start + i, k);
            block.x[k][i] = float((q.x - c[0]) * frame.scale);
            block.y[k][i] = float((q.y - c[1]) * frame.scale);
            block.z[k][i] = float((q.z - c[2]) * frame.scale);
        }
    }
}

// Finds the pixels whose centres lie in the bounds of each triangle of the
// block in `view`, and marks the triangles that have any, without branches.
void findCovering(const View& view, size_t count, CornerBlock& b)
{
    for (size_t i = 0; i < count; ++i) {
        float x[3], y[3];
        for (int k = 0; k < 3; ++k)
            project(view, b, k, i, x[k], y[k]);
        const int x0 = firstPixel(std::min(x[0], std::min(x[1], x[2])), view.resolution);
        const int x1 = lastPixel(std::max(x[0], std::max(x[1], x[2])), view.resolution);
        const int y0 = firstPixel(std::min(y[0], std::min(y[1], y[2])), view.resolution);
        const int y1 = lastPixel(std::max(y[0], std::max(y[1], y[2])), view.resolution);
        b.firstX[i] = int16_t(x0), b.lastX[i] = int16_t(x1), b.firstY[i] = int16_t(y0), b.lastY[i] = int16_t(y1);
        b.covers[i] = (x0 <= x1) & (y0 <= y1);
    }
}

}  // namespace

SideVotes voteVisibleSides(const Triangles& model)
{
    SideVotes votes;
    const size_t triangles = model.count();
    votes.pixels.assign(triangles * 2, 0);
    if (triangles == 0)
        return votes;
    const int resolution = resolutionFor(triangles);
    Frame frame;
    const int pairs = viewPairsFor(triangles);
    const std::vector<View> views = makeViews(model.positions, pairs, resolution, frame);
    const size_t viewPixels = size_t(resolution) * resolution;
    // A batch's views first, their opposites after them.
    std::vector<uint64_t> buffers(viewPixels * kPairsPerBatch * 2);

    for (int first = 0; first < pairs; first += kPairsPerBatch) {
        const int batch = std::min(kPairsPerBatch, pairs - first);
        std::fill(buffers.begin(), buffers.end(), kNothing);
        parallelFor(triangles, kTriangleChunk, [&](size_t begin, size_t end) {
            CornerBlock block;
            for (size_t start = begin; start < end; start += kBlock) {
                const size_t count = std::min(kBlock, end - start);
                loadBlock(model, start, count, frame, block);
                for (int k = 0; k < batch; ++k) {
                    findCovering(views[first + k], count, block);
                    for (size_t i = 0; i < count; ++i) {
                        if (block.covers[i])
                            drawTriangle(views[first + k], block, i, uint32_t(start + i), &buffers[k * viewPixels],
                                         &buffers[(batch + k) * viewPixels]);
                    }
                }
            }
        });
        parallelFor(viewPixels * batch * 2, viewPixels / 8, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                if (buffers[i] == kNothing)
                    continue;
                const uint32_t low = uint32_t(buffers[i]);
                const size_t slot = size_t(low & ~kClockwiseBit) * 2 + (low & kClockwiseBit ? 1 : 0);
                __atomic_fetch_add(&votes.pixels[slot], 1u, __ATOMIC_RELAXED);
            }
        });
    }
    return votes;
}

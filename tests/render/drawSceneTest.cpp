// The scene pass on a real context, judged by its pixels: a clockwise
// triangle shows its vertex colours where the projection puts them, a
// counter-clockwise one is culled, a colour's fourth float and the normals
// change nothing, trailing vertices and a count of 0 draw nothing, and each
// frame starts from the background colour and a cleared depth buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <GL/gl.h>

#include "platform/platform.h"
#include "render/drawScene.h"
#include "shell/glSettings.h"
#include "tests/support/glContext.h"

namespace {

struct Rgb {
    double r, g, b;
};

const Rgb kBackground{0.1, 0.2, 0.5};
const Rgb kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

// The overlay's text sits on a baseline 15 pixels up; rows below this may
// hold it, so the scene is judged above them.
constexpr int kOverlayRows = 40;

// A vertex in normalized device coordinates: projection and model-view are
// identity while the scene draws, so this is where it lands.
struct Vertex {
    double x, y, z;
    Rgb colour;
    float alpha = 1;
};

MeshArrays makeMesh(const std::vector<Vertex>& vertices, int32_t numVerts)
{
    MeshArrays mesh;
    mesh.numVerts = numVerts;
    if (vertices.empty())
        return mesh;
    mesh.vertices.allocate(vertices.size());
    mesh.normals.allocate(vertices.size());
    mesh.colors.allocate(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        mesh.vertices[i] = {float(v.x), float(v.y), float(v.z)};
        mesh.normals[i] = {0, 0, 1};
        mesh.colors[i] = {float(v.colour.r), float(v.colour.g), float(v.colour.b), v.alpha};
    }
    return mesh;
}

class Frame {
public:
    Frame(std::vector<unsigned char> rgb, int width, int height)
        : rgb_(std::move(rgb)), width_(width), height_(height) {}

    const unsigned char* at(int x, int y) const { return &rgb_[(size_t(y) * width_ + x) * 3]; }
    bool near(int x, int y, Rgb expected, int tolerance) const
    {
        const unsigned char* p = at(x, y);
        return std::abs(p[0] - expected.r * 255) <= tolerance && std::abs(p[1] - expected.g * 255) <= tolerance &&
               std::abs(p[2] - expected.b * 255) <= tolerance;
    }
    // Pixels above the overlay's rows that are not the background.
    int drawnPixels() const
    {
        int drawn = 0;
        for (int y = kOverlayRows; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                drawn += !near(x, y, kBackground, 1);
        return drawn;
    }
    int pixelsLike(Rgb colour) const
    {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                count += near(x, y, colour, 8);
        return count;
    }
    const std::vector<unsigned char>& bytes() const { return rgb_; }

private:
    std::vector<unsigned char> rgb_;
    int width_, height_;
};

class ScenePass : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        context_ = std::make_unique<TestGlContext>();
        platform::initBitmapFont();  // the overlay's font calls need it
    }
    static void TearDownTestSuite() { context_.reset(); }

    // The fixed state the viewer sets at startup, and a frame's matrices: the
    // view in the projection matrix (identity here) and a model-view matrix
    // left by someone else, which the scene pass must reset.
    void SetUp() override
    {
        setFixedGlState();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.4f, -0.3f, 0.0f);
        glScalef(0.5f, 0.5f, 1.0f);
    }

    Frame draw(const MeshArrays& mesh)
    {
        const double fps = 60;
        drawScene(mesh, fps);
        glMatrixMode(GL_MODELVIEW);
        return {context_->readBackBuffer(), context_->width(), context_->height()};
    }

    static int width() { return context_->width(); }
    static int height() { return context_->height(); }

    static std::unique_ptr<TestGlContext> context_;
};

std::unique_ptr<TestGlContext> ScenePass::context_;

// A triangle that appears clockwise on screen (y up), in the upper part of
// the window, away from the overlay.
std::vector<Vertex> clockwiseTriangle(Rgb a, Rgb b, Rgb c, double z = 0)
{
    return {{-0.6, -0.4, z, a}, {0.0, 0.8, z, b}, {0.6, -0.4, z, c}};
}

struct WindowPoint {
    double x, y;
};

WindowPoint toWindow(const Vertex& v, int width, int height)
{
    return {(v.x + 1) * width / 2, (v.y + 1) * height / 2};
}

// The colour smooth shading gives the centre of pixel (px, py) in triangle
// abc: the vertex colours weighted by the centre's barycentric coordinates.
Rgb interpolated(const std::vector<Vertex>& t, int px, int py, int width, int height)
{
    const WindowPoint a = toWindow(t[0], width, height), b = toWindow(t[1], width, height),
                      c = toWindow(t[2], width, height);
    const double x = px + 0.5, y = py + 0.5;
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    const double wa = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
    const double wb = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
    const double wc = 1 - wa - wb;
    return {wa * t[0].colour.r + wb * t[1].colour.r + wc * t[2].colour.r,
            wa * t[0].colour.g + wb * t[1].colour.g + wc * t[2].colour.g,
            wa * t[0].colour.b + wb * t[1].colour.b + wc * t[2].colour.b};
}

TEST_F(ScenePass, AClockwiseTriangleShowsItsVertexColoursWhereTheyFall)
{
    std::vector<Vertex> triangle = clockwiseTriangle(kRed, kGreen, kBlue);
    // Distinct fourth floats: a colour read at the wrong stride picks them up.
    triangle[0].alpha = 0.25f;
    triangle[1].alpha = 0.5f;
    triangle[2].alpha = 0.75f;
    const Frame frame = draw(makeMesh(triangle, 3));

    // Near each corner (90 % its weight) and at the centre.
    const double weights[][3] = {{0.9, 0.05, 0.05}, {0.05, 0.9, 0.05}, {0.05, 0.05, 0.9}, {1 / 3.0, 1 / 3.0, 1 / 3.0}};
    for (const auto& w : weights) {
        const WindowPoint a = toWindow(triangle[0], width(), height()), b = toWindow(triangle[1], width(), height()),
                          c = toWindow(triangle[2], width(), height());
        const int px = int(w[0] * a.x + w[1] * b.x + w[2] * c.x);
        const int py = int(w[0] * a.y + w[1] * b.y + w[2] * c.y);
        const Rgb expected = interpolated(triangle, px, py, width(), height());
        const unsigned char* got = frame.at(px, py);
        EXPECT_TRUE(frame.near(px, py, expected, 3))
            << "pixel " << px << "," << py << " is " << int(got[0]) << "," << int(got[1]) << "," << int(got[2])
            << ", expected " << expected.r * 255 << "," << expected.g * 255 << "," << expected.b * 255;
    }
    // Outside the triangle: the background.
    EXPECT_TRUE(frame.near(20, height() - 20, kBackground, 1));
    EXPECT_TRUE(frame.near(width() - 20, height() / 2, kBackground, 1));
    EXPECT_TRUE(frame.near(width() / 2, kOverlayRows + 10, kBackground, 1));
}

TEST_F(ScenePass, ACounterClockwiseTriangleIsCulled)
{
    std::vector<Vertex> triangle = clockwiseTriangle(kRed, kGreen, kBlue);
    std::swap(triangle[1], triangle[2]);
    EXPECT_EQ(draw(makeMesh(triangle, 3)).drawnPixels(), 0);
}

TEST_F(ScenePass, NeitherTheColoursFourthFloatNorTheNormalsChangeTheImage)
{
    const std::vector<Vertex> triangle = clockwiseTriangle(kRed, kGreen, kBlue);
    const Frame reference = draw(makeMesh(triangle, 3));
    ASSERT_GT(reference.drawnPixels(), 1000);

    for (const float alpha : {0.0f, -3.0f, 0.5f, 1e30f, NAN}) {
        MeshArrays mesh = makeMesh(triangle, 3);
        for (size_t i = 0; i < 3; ++i)
            mesh.colors[i].a = alpha;
        EXPECT_EQ(draw(mesh).bytes(), reference.bytes()) << "alpha " << alpha;
    }
    MeshArrays mesh = makeMesh(triangle, 3);
    mesh.normals[0] = {0, 0, 0};
    mesh.normals[1] = {-1, 5, 2};
    mesh.normals[2] = {NAN, 1, 0};
    EXPECT_EQ(draw(mesh).bytes(), reference.bytes()) << "normals";
}

class TrailingVertices : public ScenePass, public testing::WithParamInterface<int32_t> {};

TEST_P(TrailingVertices, DrawNothingBeyondTheLastWholeTriangle)
{
    // The arrays hold a second, red triangle over most of the window; with a
    // count of 4 or 5 only the first one may show.
    std::vector<Vertex> vertices = clockwiseTriangle(kGreen, kGreen, kGreen);
    const std::vector<Vertex> cover = {{-1, -0.7, 0, kRed}, {-1, 1, 0, kRed}, {1, -0.7, 0, kRed}};
    vertices.insert(vertices.end(), cover.begin(), cover.end());
    const Frame frame = draw(makeMesh(vertices, GetParam()));
    EXPECT_EQ(frame.pixelsLike(kRed), 0);
    EXPECT_GT(frame.pixelsLike(kGreen), 1000);
}

INSTANTIATE_TEST_SUITE_P(Counts, TrailingVertices, testing::Values(4, 5));

class NoVertices : public ScenePass, public testing::WithParamInterface<int32_t> {};

TEST_P(NoVertices, DrawOnlyTheBackgroundAndTouchNoArray)
{
    // A frame with a triangle first, so a missing clear would show.
    ASSERT_GT(draw(makeMesh(clockwiseTriangle(kRed, kRed, kRed), 3)).drawnPixels(), 1000);
    // No arrays at all: reading any of them would crash.
    EXPECT_EQ(draw(makeMesh({}, GetParam())).drawnPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, NoVertices, testing::Values(0, -3));

TEST_F(ScenePass, EachFrameStartsWithAClearedDepthBuffer)
{
    // A near triangle over the whole upper window, then a frame with only a
    // far one: had the depth from the first frame stayed, the second would fail the test.
    const std::vector<Vertex> nearCover = {{-1, -0.8, -0.9, kRed}, {-1, 1, -0.9, kRed}, {1, -0.8, -0.9, kRed}};
    draw(makeMesh(nearCover, 3));
    const Frame frame = draw(makeMesh(clockwiseTriangle(kGreen, kGreen, kGreen, 0.9), 3));
    EXPECT_EQ(frame.pixelsLike(kRed), 0);
    EXPECT_GT(frame.pixelsLike(kGreen), 1000);
}

TEST_F(ScenePass, TheNearerOfTwoOverlappingTrianglesShowsInEitherOrder)
{
    const std::vector<Vertex> nearer = clockwiseTriangle(kGreen, kGreen, kGreen, -0.5);
    const std::vector<Vertex> farther = clockwiseTriangle(kRed, kRed, kRed, 0.5);
    for (const bool nearFirst : {true, false}) {
        std::vector<Vertex> both = nearFirst ? nearer : farther;
        const std::vector<Vertex>& second = nearFirst ? farther : nearer;
        both.insert(both.end(), second.begin(), second.end());
        const Frame frame = draw(makeMesh(both, 6));
        EXPECT_EQ(frame.pixelsLike(kRed), 0) << "near first: " << nearFirst;
        EXPECT_GT(frame.pixelsLike(kGreen), 1000) << "near first: " << nearFirst;
    }
}

}  // namespace

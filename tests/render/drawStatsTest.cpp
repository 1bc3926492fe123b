// The overlay's pixels and the state it leaves, read back from a real
// context: white text only in the two bands at fixed pixel offsets from the
// viewport's bottom corners, at any size, and both matrices given back.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glut.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "render/drawScene.h"
#include "tests/support/glContext.h"

namespace {

constexpr int kAdvance = 9;        // pixels a character of the 9x15 font
constexpr int kBaseline = 15;      // above the bottom edge
constexpr int kDescent = 3;        // rows of the 15-row cell below the baseline
constexpr int kAscent = 12;        // rows at and above it
constexpr int kLeftOffset = 10;    // vertex count, from the left edge
constexpr int kRightOffset = 90;   // frame rate, from the right edge

struct Viewport {
    int x, y, width, height;
};

struct Rect {
    int left, bottom, right, top;  // right and top exclusive
    bool contains(int x, int y) const { return x >= left && x < right && y >= bottom && y < top; }
};

// The rows and columns a text of `characters` characters may light when its
// first character starts `left` pixels from the window's left edge; bitmaps
// are cut at the window's edge, not the viewport's.
Rect textBand(const Viewport& viewport, int left, size_t characters, int windowWidth)
{
    const int right = std::min(left + kAdvance * static_cast<int>(characters), windowWidth);
    const int baseline = viewport.y + kBaseline;
    return {left, baseline - kDescent, right, baseline + kAscent};
}

// A view like the frame's: perspective and look-at in the projection matrix,
// and a model-view matrix that is not identity, so a lost push shows.
glm::mat4 sceneProjection(double aspect)
{
    return glm::perspective(glm::radians(60.0f), static_cast<float>(aspect), 0.1f, 10000.0f) *
           glm::lookAt(glm::vec3(982.6f, 24.0f, -2327.4f), glm::vec3(982.0f, 20.0f, -2320.0f),
                       glm::vec3(0.0f, 1.0f, 0.0f));
}

const glm::mat4 kModelView = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, -2.0f, -7.0f));

// The frame's state just before the overlay; the colour is not white and the
// depth buffer holds the nearest depth, so the text shows only when the
// overlay sets its colour first and switches depth testing off.
void enterAsTheScenePassDoes(const Viewport& viewport, bool depthTest)
{
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(0, 0, 0, 0);
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(sceneProjection(double(viewport.width) / viewport.height)));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(kModelView));
    glColor3f(1.0f, 0.0f, 0.0f);
}

// Draws `text` from pixel (x, y) of the window by pixel coordinates, not by
// the overlay's unit space and moves: the oracle for where the text lands.
void drawReferenceText(const TestGlContext& context, int x, int y, const std::string& text)
{
    glViewport(0, 0, context.width(), context.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, context.width(), 0, context.height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    // A quarter pixel in, so rounding in the transform cannot drop a column.
    glRasterPos2f(x + 0.25f, y + 0.25f);
    for (const char character : text)
        glutBitmapCharacter(GLUT_BITMAP_9_BY_15, static_cast<unsigned char>(character));
}

class Pixels {
public:
    Pixels(std::vector<unsigned char> rgb, int width) : rgb_(std::move(rgb)), width_(width) {}
    const unsigned char* at(int x, int y) const { return &rgb_[(static_cast<size_t>(y) * width_ + x) * 3]; }
    bool lit(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
    }
    bool white(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    bool anyLit(const Rect& r) const
    {
        for (int y = r.bottom; y < r.top; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (lit(x, y))
                    return true;
        return false;
    }
    int lowestLitRow(const Rect& r) const
    {
        for (int y = r.bottom; y < r.top; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (lit(x, y))
                    return y;
        return -1;
    }
    int width() const { return width_; }
    int height() const { return static_cast<int>(rgb_.size() / 3) / width_; }
    const std::vector<unsigned char>& bytes() const { return rgb_; }

private:
    std::vector<unsigned char> rgb_;
    int width_;
};

struct OverlayCase {
    const char* name;
    int windowWidth, windowHeight;
    Viewport viewport;
    double fps;
    int32_t numVerts;
    const char* fpsText;    // the texts as the C locale writes them
    const char* vertsText;
};

void PrintTo(const OverlayCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverlayPixels : public ::testing::TestWithParam<OverlayCase> {
protected:
    void SetUp() override
    {
        // A point for the separator whatever the environment of the run.
        setenv("LC_ALL", "C", 1);
        context_ = std::make_unique<TestGlContext>(GetParam().windowWidth, GetParam().windowHeight);
        platform::initBitmapFont();
    }

    Pixels drawOverlay()
    {
        const OverlayCase& c = GetParam();
        enterAsTheScenePassDoes(c.viewport, true);
        drawStats(c.fps, c.numVerts);
        return Pixels(context_->readBackBuffer(), context_->width());
    }

    Pixels drawReference()
    {
        const OverlayCase& c = GetParam();
        const Viewport& v = c.viewport;
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        drawReferenceText(*context_, v.x + v.width - kRightOffset, v.y + kBaseline, c.fpsText);
        drawReferenceText(*context_, v.x + kLeftOffset, v.y + kBaseline, c.vertsText);
        return Pixels(context_->readBackBuffer(), context_->width());
    }

    Rect fpsBand() const
    {
        const Viewport& v = GetParam().viewport;
        return textBand(v, v.x + v.width - kRightOffset, std::string(GetParam().fpsText).size(),
                        context_->width());
    }

    Rect vertsBand() const
    {
        const Viewport& v = GetParam().viewport;
        return textBand(v, v.x + kLeftOffset, std::string(GetParam().vertsText).size(),
                        context_->width());
    }

    // Character cell `index` of a text whose band is `band`, cut at the band's end.
    static Rect cell(const Rect& band, int index)
    {
        const int left = band.left + kAdvance * index;
        return {left, band.bottom, std::min(left + kAdvance, band.right), band.top};
    }

    std::unique_ptr<TestGlContext> context_;
};

TEST_P(OverlayPixels, WhiteTextOnlyInTheTwoBands)
{
    const Pixels pixels = drawOverlay();
    const Rect fps = fpsBand();
    const Rect verts = vertsBand();
    int stray = 0, grey = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (!pixels.lit(x, y))
                continue;
            if (!pixels.white(x, y))
                ++grey;
            if (!fps.contains(x, y) && !verts.contains(x, y))
                ++stray;
        }
    }
    EXPECT_EQ(grey, 0) << "lit pixels that are not white";
    EXPECT_EQ(stray, 0) << "lit pixels outside both text bands";
    EXPECT_TRUE(pixels.anyLit(fps)) << "no frame-rate text";
    EXPECT_TRUE(pixels.anyLit(verts)) << "no vertex-count text";
}

TEST_P(OverlayPixels, WidthFollowsTheCharacterCount)
{
    const Pixels pixels = drawOverlay();
    const Rect fps = fpsBand();
    const Rect verts = vertsBand();
    // The first and the last character cell that fits are both drawn: the
    // text is neither moved nor shortened, only cut at the edge.
    const int fpsCells = (fps.right - fps.left + kAdvance - 1) / kAdvance;
    const int vertsCells = (verts.right - verts.left) / kAdvance;
    EXPECT_TRUE(pixels.anyLit(cell(fps, 0)));
    EXPECT_TRUE(pixels.anyLit(cell(fps, fpsCells - 1)));
    EXPECT_TRUE(pixels.anyLit(cell(verts, 0)));
    EXPECT_TRUE(pixels.anyLit(cell(verts, vertsCells - 1)));
}

TEST_P(OverlayPixels, BaselineFifteenAboveTheBottom)
{
    const Pixels pixels = drawOverlay();
    // The digits that start both texts' numbers have no descender: they sit on
    // the baseline row.
    const Rect fpsNumber = cell(fpsBand(), 4);
    const Rect vertsNumber = cell(vertsBand(), 0);
    const int baseline = GetParam().viewport.y + kBaseline;
    EXPECT_EQ(pixels.lowestLitRow(fpsNumber), baseline);
    EXPECT_EQ(pixels.lowestLitRow(vertsNumber), baseline);
}

TEST_P(OverlayPixels, MatchesTextDrawnAtThePixelOffsets)
{
    const Pixels overlay = drawOverlay();
    const Pixels reference = drawReference();
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < overlay.height(); ++y) {
        for (int x = 0; x < overlay.width(); ++x) {
            if (overlay.lit(x, y) == reference.lit(x, y))
                continue;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first differing pixel at (" << firstX << ", " << firstY << ")";
}

INSTANTIATE_TEST_SUITE_P(Sizes, OverlayPixels, ::testing::Values(
    OverlayCase{"ViewerClientArea", 646, 482, {0, 0, 646, 482}, 59.94, 900, "fps 59.9", "900 verts"},
    OverlayCase{"SmallerWindow", 320, 200, {0, 0, 320, 200}, 59.94, 900, "fps 59.9", "900 verts"},
    OverlayCase{"ViewportChanged", 646, 482, {0, 0, 400, 300}, 59.94, 900, "fps 59.9", "900 verts"},
    // Ten characters end exactly on the right edge.
    OverlayCase{"OffsetViewportTenCharacters", 646, 482, {30, 20, 500, 400}, 1234.5, 0,
                "fps 1234.5", "0 verts"},
    // Twelve characters run past the right edge and are cut there.
    OverlayCase{"CutAtTheRightEdge", 320, 200, {0, 0, 320, 200}, 123456.7, 2147483647,
                "fps 123456.7", "2147483647 verts"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

// The state the overlay leaves behind, whatever depth test it found.
class OverlayState : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { platform::initBitmapFont(); }

    TestGlContext context_;
};

std::vector<double> matrix(GLenum which)
{
    std::vector<double> values(16);
    glGetDoublev(which, values.data());
    return values;
}

std::vector<double> asDoubles(const glm::mat4& m)
{
    const float* p = glm::value_ptr(m);
    return std::vector<double>(p, p + 16);
}

int integer(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

TEST_P(OverlayState, GivesBothMatricesBack)
{
    const Viewport full{0, 0, context_.width(), context_.height()};
    enterAsTheScenePassDoes(full, GetParam());
    const int modelViewDepth = integer(GL_MODELVIEW_STACK_DEPTH);
    const int projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);

    drawStats(59.94, 900);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX),
              asDoubles(sceneProjection(double(full.width) / full.height)));
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), asDoubles(kModelView));
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), modelViewDepth);
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), projectionDepth);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_P(OverlayState, LeavesDepthTestOnAndColourWhite)
{
    enterAsTheScenePassDoes({0, 0, context_.width(), context_.height()}, GetParam());

    drawStats(59.94, 900);

    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(DepthTestOnEntry, OverlayState, ::testing::Bool());

}  // namespace

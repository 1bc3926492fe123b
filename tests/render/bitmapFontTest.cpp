// freeglut set-up: it opens no window of its own, a host that set freeglut up
// already is left alone, and a failure comes back as a startup error with
// freeglut's reason instead of freeglut ending the process by itself.
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/glContext.h"

namespace {

// Runs in a fresh process: 3 with the message on stderr for a startup error,
// 0 when set-up succeeded; freeglut's own fatal exit would give 1.
[[noreturn]] void initAndReport()
{
    try {
        platform::initBitmapFont();
    } catch (const platform::StartupError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(3);
    }
    std::exit(0);
}

void initWithoutDisplay()
{
    unsetenv("DISPLAY");
    initAndReport();
}

// As the scripted-host tests do in their mains.
void initAfterHost()
{
    char name[] = "host";
    char* arguments[] = {name, nullptr};
    int count = 1;
    glutInit(&count, arguments);
    initAndReport();
}

TEST(BitmapFontDeathTest, NoDisplayIsAStartupError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initWithoutDisplay(), ::testing::ExitedWithCode(3),
                "cannot start freeglut for the bitmap font: failed to open display");
}

TEST(BitmapFontDeathTest, HostThatInitialisedFreeglutIsLeftAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initAfterHost(), ::testing::ExitedWithCode(0), "");
}

TEST(BitmapFont, OpensNoWindowAndKeepsTheContext)
{
    TestGlContext context(64, 48);
    platform::initBitmapFont();
    EXPECT_EQ(glutGetWindow(), 0);
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 1);
    // The test context is still the current one: it clears and reads back.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(context.readBackBuffer().front(), 255);
}

}  // namespace

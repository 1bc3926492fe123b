// freeglut set-up for the 9x15 bitmap font, on Linux and Windows alike: no
// GLUT window, and a failure reported as a startup error instead of
// freeglut's own exit.
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <GL/freeglut.h>

#include "platform/platform.h"

namespace platform {

namespace {

// freeglut carries on after its error callback returns, into a half-made
// state, so the callback leaves glutInit by jumping back to initBitmapFont.
// Only freeglut's C frames lie between the two.
std::jmp_buf abandonedInit;
char initFailure[256];

[[noreturn]] void abandonInit(const char* format, va_list arguments)
{
    std::vsnprintf(initFailure, sizeof initFailure, format, arguments);
    std::longjmp(abandonedInit, 1);
}

}  // namespace

void initBitmapFont()
{
    if (glutGet(GLUT_INIT_STATE) != 0)
        return;
    // A plain program name and no options: nothing for glutInit to parse.
    char programName[] = "sngview";
#ifdef _WIN32
    // freeglut takes the screen's device name from $DISPLAY, which under
    // Wine names the X display; on Windows the screen is "DISPLAY".
    char displayOption[] = "-display";
    char displayName[] = "DISPLAY";
    char* arguments[] = {programName, displayOption, displayName, nullptr};
    int argumentCount = 3;
#else
    char* arguments[] = {programName, nullptr};
    int argumentCount = 1;
#endif
    glutInitErrorFunc(abandonInit);
    if (setjmp(abandonedInit) == 0) {
        glutInit(&argumentCount, arguments);
        // Later errors (none are expected) get freeglut's message and exit.
        glutInitErrorFunc(nullptr);
        return;
    }
    glutInitErrorFunc(nullptr);
    throw StartupError(std::string("cannot start freeglut for the bitmap font: ") + initFailure);
}

}  // namespace platform

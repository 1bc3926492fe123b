// The key-state table: key events only record which keys are held; the frame
// loop and the camera poll it once a frame.
#include "shell/frmMain.h"

namespace {

bool inTable(int16_t virtualKey)
{
    return virtualKey >= 0 && virtualKey < kKeyTableSize;
}

}  // namespace

void frmMain::keyDown(int16_t virtualKey)
{
    if (inTable(virtualKey))
        keys[virtualKey] = 1;
}

void frmMain::keyUp(int16_t virtualKey)
{
    if (inTable(virtualKey))
        keys[virtualKey] = 0;
}

// sngview: opens the window and raises its load event. A startup failure is
// reported in one line (on stderr where there is one) and ends the program
// with status 1.
#include <memory>
#include <string>

#include "platform/platform.h"
#include "shell/frmMain.h"

int main()
{
    // Outside the try: a window already shown is still there when the error
    // is reported, and the message box on Windows belongs to it.
    std::unique_ptr<platform::Window> window;
    try {
        auto clock = platform::systemClock();
        const std::string folder = platform::programFolder();
        window = platform::openWindow(kWindowTitle);
        frmMain form(*window, *clock, folder);
        form.load();
    } catch (const platform::StartupError& error) {
        platform::reportError(std::string("sngview: ") + error.what());
        return 1;
    }
    return 0;
}

// The services the viewer takes from its host: window, context, event pump,
// buffer swap, clocks, program folder and file reading. No GLFW, X11 or POSIX
// type leaves this header, so the shell can be driven by a scripted host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// A startup failure: what failed and why, in one line. The program reports it
// and exits with status 1 before the frame loop.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The requested pixel format, in the fields a Win32 pixel format descriptor
// names; everything not listed is zero there too.
struct PixelFormatDescriptor {
    uint16_t nSize = 0;
    uint16_t nVersion = 0;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = 0;
    uint8_t cColorBits = 0;
    uint8_t cAccumBits = 0;
    uint8_t cDepthBits = 0;
    uint8_t cStencilBits = 0;
    uint8_t iLayerType = 0;
};

constexpr uint32_t kPfdDoubleBuffer = 1;
constexpr uint32_t kPfdDrawToWindow = 4;
constexpr uint32_t kPfdSupportOpenGL = 32;
constexpr uint8_t kPfdTypeRgba = 0;
constexpr uint8_t kPfdMainPlane = 0;

// Opaque rendering-context handle; null means none.
using ContextHandle = void*;

struct ClientSize {
    float width = 0;   // pixels
    float height = 0;  // pixels
};

// What the window tells its owner. Handlers run on the caller's thread,
// nested inside processEvents(), moveWindow(), show() or refresh().
class WindowEvents {
public:
    virtual void keyDown(int16_t virtualKey) = 0;  // Windows virtual-key code
    virtual void keyUp(int16_t virtualKey) = 0;
    virtual void resized() = 0;  // client size changed, minimized, maximized or restored
    virtual void closed() = 0;   // the user closed the window

protected:
    ~WindowEvents() = default;
};

// The frame loop's steps, for the host to run in its way.
class FrameLoop {
public:
    // The loop's test, before each event pump: false ends the loop.
    virtual bool keepRunning() = 0;
    // After each event pump: false ends the loop at once, else one frame's work.
    virtual bool runFrame() = 0;
    // Once the loop has ended.
    virtual void loopEnded() = 0;

protected:
    ~FrameLoop() = default;
};

// The one top-level window with its device context and OpenGL context.
class Window {
public:
    virtual ~Window() = default;

    virtual void setEventHandler(WindowEvents* handler) = 0;

    // Pixel format and context, in the order a Win32 program calls them.
    // choosePixelFormat returns 0 when no format matches; the others report
    // failure by returning false or null.
    virtual int choosePixelFormat(const PixelFormatDescriptor& pfd) = 0;
    virtual bool setPixelFormat(int pixelFormat, const PixelFormatDescriptor& pfd) = 0;
    virtual ContextHandle createContext() = 0;
    virtual bool makeCurrent(ContextHandle context) = 0;  // null releases
    virtual void deleteContext(ContextHandle context) = 0;

    // Places the window's outer frame (decorations included) without a repaint.
    virtual void moveWindow(int x, int y, int outerWidth, int outerHeight) = 0;
    virtual void show() = 0;
    virtual void refresh() = 0;
    // Handles every pending event and returns; never waits for new ones.
    virtual void processEvents() = 0;
    virtual void swapBuffers() = 0;

    // Runs `loop` to its end and then its loopEnded. A desktop runs the
    // frames back to back, an event pump before each. A browser paces frames
    // itself: it calls back once an animation frame, having delivered the
    // events that came meanwhile, and this never returns.
    virtual void runFrameLoop(FrameLoop& loop)
    {
        while (loop.keepRunning()) {
            processEvents();
            if (!loop.runFrame())
                break;
        }
        loop.loopEnded();
    }

    virtual ClientSize clientSize() const = 0;
    virtual bool isMinimized() const = 0;

    // Ends the process at once with `status`; no further events are raised.
    // Only a scripted host returns from it.
    virtual void terminateProgram(int status) = 0;
};

// The window of the running program. Throws StartupError when there is no
// display to open it on.
std::unique_ptr<Window> openWindow(const std::string& title);

// The tick counter and the high-resolution counter.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the program started; wraps at 2^32.
    virtual uint32_t tickCount() = 0;
    virtual int64_t performanceCounter() = 0;
    virtual int64_t performanceFrequency() = 0;  // counter ticks per second
};

// Monotonic clocks of the running program.
std::unique_ptr<Clock> systemClock();

// The absolute path of the running executable, links resolved. Throws
// StartupError when it cannot be read.
std::string executablePath();

// The folder that holds the running executable, without a trailing slash.
std::string programFolder();

// The path of the file `name` in `folder`, with the system's separator.
std::string pathInFolder(const std::string& folder, const std::string& name);

// Tells the user one line of error report: on stderr, or where the program
// has none (a Windows program started from the desktop) in a message box.
void reportError(const std::string& line);

// Readies the bitmap-font library (freeglut) without creating a window of its
// own. Called once the GL context exists; does nothing when a host has set it
// up already. Throws StartupError when it cannot start.
void initBitmapFont();

// The decimal separator of the user's numeric locale, as LC_ALL, LC_NUMERIC
// and LANG name it, looked up without switching the process's locale. A point
// when that locale is not installed or its separator is not one ASCII
// character (the bitmap font shows nothing else).
char decimalSeparator();

}  // namespace platform

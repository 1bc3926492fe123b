// A scripted host for frmMain: a window whose events are queued per event
// pump and a clock that advances by a fixed step per reading. Both write what
// the program asked of them into one timeline, so a test can see which frame
// work ran and in what order the context was given back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/tempFolder.h"

// One event the scripted window delivers.
struct HostEvent {
    enum Kind { KeyDown, KeyUp, Resize, Close } kind;
    int16_t virtualKey = 0;
    platform::ClientSize size{};
    bool minimized = false;
};

HostEvent pressKey(int16_t virtualKey);
HostEvent releaseKey(int16_t virtualKey);
HostEvent resizeTo(float width, float height, bool minimized = false);
HostEvent closeWindow();

// Entries, space-separated: "create" (context made), "current" / "release"
// (makeCurrent with the context / with null), "delete", "pump", "clock" (one
// or more clock readings in a row), "swap", "exit(N)".
class Timeline {
public:
    void add(const std::string& entry);
    void addClockReading();
    std::string text() const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::string> entries_;
};

class ScriptedWindow final : public platform::Window {
public:
    explicit ScriptedWindow(Timeline& timeline) : timeline_(timeline) {}

    // Delivered inside refresh(), the last call of the window's placement.
    std::vector<HostEvent> duringStartup;
    // One list per processEvents() call. A pump past the script's end fails
    // the test and closes the window, so a loop that goes on still ends.
    std::vector<std::vector<HostEvent>> pumps;
    // Runs at the start of every pump, before its events (pump index from 0).
    std::function<void(size_t)> beforePump;

    // Startup failures to stage.
    int pixelFormatToChoose = 7;
    bool pixelFormatAccepted = true;
    bool contextCreated = true;
    bool contextMadeCurrent = true;

    platform::ClientSize size{646, 482};
    bool minimized = false;

    size_t pumpsDone() const { return pumpsDone_; }
    int terminatedWith() const { return terminatedWith_; }  // -1 while running
    bool contextCurrent() const { return current_ != nullptr; }
    // Whether every resize arrived with the context current.
    bool resizesSawContext() const { return resizesSawContext_; }

    void setEventHandler(platform::WindowEvents* handler) override { handler_ = handler; }
    int choosePixelFormat(const platform::PixelFormatDescriptor& pfd) override;
    bool setPixelFormat(int pixelFormat, const platform::PixelFormatDescriptor& pfd) override;
    platform::ContextHandle createContext() override;
    bool makeCurrent(platform::ContextHandle context) override;
    void deleteContext(platform::ContextHandle context) override;
    void moveWindow(int x, int y, int outerWidth, int outerHeight) override;
    void show() override;
    void refresh() override;
    void processEvents() override;
    void swapBuffers() override { timeline_.add("swap"); }
    platform::ClientSize clientSize() const override { return size; }
    bool isMinimized() const override { return minimized; }
    void terminateProgram(int status) override;

private:
    void deliver(const HostEvent& event);

    Timeline& timeline_;
    platform::WindowEvents* handler_ = nullptr;
    int context_ = 0;  // its address is the context handle
    platform::ContextHandle current_ = nullptr;
    size_t pumpsDone_ = 0;
    int terminatedWith_ = -1;
    bool resizesSawContext_ = true;
};

// Ticks advance 16 ms and the performance counter 16 ms (in ns) per reading.
class ScriptedClock final : public platform::Clock {
public:
    explicit ScriptedClock(Timeline& timeline) : timeline_(timeline) {}

    uint32_t tickCount() override;
    int64_t performanceCounter() override;
    int64_t performanceFrequency() override;

private:
    Timeline& timeline_;
    uint32_t ticks_ = 0;
    int64_t counter_ = 0;
};

// A temporary folder holding one small triangle as the three mesh files;
// removed with everything in it when the object goes.
class TriangleFolder : public TempFolder {
public:
    TriangleFolder();
    static constexpr int32_t kVertexCount = 3;
};

// Whether an X display is there: startup sets up the bitmap font on it, so
// a load that reaches the frame loop needs one.
bool haveDisplay();

// The scripted window, clock and triangle folder of the shell tests.
#include "tests/shell/scriptedHost.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "mesh/meshFiles.h"
#include "mesh/meshTypes.h"

HostEvent pressKey(int16_t virtualKey) { return {HostEvent::KeyDown, virtualKey}; }
HostEvent releaseKey(int16_t virtualKey) { return {HostEvent::KeyUp, virtualKey}; }
HostEvent resizeTo(float width, float height, bool minimized)
{
    return {HostEvent::Resize, 0, {width, height}, minimized};
}
HostEvent closeWindow() { return {HostEvent::Close}; }

// Entries are kept in call order, and that order is what tests compare through text().
void Timeline::add(const std::string& entry) { entries_.push_back(entry); }

void Timeline::addClockReading()
{
    // A run of readings collapses into one entry, so a test need not know how often a frame reads
    // the clock: pump, three readings and a swap give "pump clock swap".
    if (entries_.empty() || entries_.back() != "clock")
        entries_.push_back("clock");
}

std::string Timeline::text() const
{
    std::string joined;
    for (const std::string& entry : entries_)
        joined += (joined.empty() ? "" : " ") + entry;
    return joined;
}

int ScriptedWindow::choosePixelFormat(const platform::PixelFormatDescriptor&)
{
    return pixelFormatToChoose;
}

bool ScriptedWindow::setPixelFormat(int pixelFormat, const platform::PixelFormatDescriptor&)
{
    // Succeeds only for the number choosePixelFormat() handed out (7 by default), so a caller that
    // passes on any other format is refused.
    return pixelFormatAccepted && pixelFormat == pixelFormatToChoose;
}

platform::ContextHandle ScriptedWindow::createContext()
{
    if (!contextCreated)
        return nullptr;
    timeline_.add("create");
    return &context_;
}

bool ScriptedWindow::makeCurrent(platform::ContextHandle context)
{
    // Release is handled before contextMadeCurrent is looked at, so it succeeds even when a
    // makeCurrent failure is staged.
    if (context == nullptr) {
        timeline_.add("release");
        current_ = nullptr;
        return true;
    }
    if (!contextMadeCurrent || context != &context_)
        return false;
    timeline_.add("current");
    current_ = context;
    return true;
}

void ScriptedWindow::deleteContext(platform::ContextHandle context)
{
    // current_ is left alone here: contextCurrent() stays true if the context is deleted without a
    // release first.
    timeline_.add(context == &context_ ? "delete" : "delete(unknown context)");
}

// Placing and showing raise a resize, as a real window does.
void ScriptedWindow::moveWindow(int, int, int, int) { deliver(resizeTo(size.width, size.height)); }
void ScriptedWindow::show() { deliver(resizeTo(size.width, size.height)); }

void ScriptedWindow::refresh()
{
    for (const HostEvent& event : duringStartup)
        deliver(event);
}

void ScriptedWindow::processEvents()
{
    timeline_.add("pump");
    // The count goes up before beforePump runs, so a callback for pump 0 already sees pumpsDone()
    // as 1.
    const size_t pump = pumpsDone_++;
    if (beforePump)
        beforePump(pump);
    if (pump >= pumps.size()) {
        ADD_FAILURE() << "the frame loop went on past pump " << pumps.size();
        deliver(closeWindow());
        return;
    }
    for (const HostEvent& event : pumps[pump])
        deliver(event);
}

void ScriptedWindow::terminateProgram(int status)
{
    timeline_.add("exit(" + std::to_string(status) + ")");
    // Control returns to the caller, so whatever follows the call still runs. A second call would
    // add another entry and replace the status.
    terminatedWith_ = status;
}

void ScriptedWindow::deliver(const HostEvent& event)
{
    // With no handler set the event is dropped whole: a resize then changes neither size nor
    // minimized.
    if (handler_ == nullptr)
        return;
    switch (event.kind) {
    case HostEvent::KeyDown: handler_->keyDown(event.virtualKey); break;
    case HostEvent::KeyUp: handler_->keyUp(event.virtualKey); break;
    case HostEvent::Resize:
        // Both fields are set before the call because resized() carries no arguments; a handler
        // that asks clientSize() or isMinimized() must get the new state.
        size = event.size;
        minimized = event.minimized;
        // One resize without a current context makes this false for good, so a later correct one
        // cannot hide it.
        resizesSawContext_ = resizesSawContext_ && current_ != nullptr;
        handler_->resized();
        break;
    case HostEvent::Close: handler_->closed(); break;
    }
}

uint32_t ScriptedClock::tickCount()
{
    timeline_.addClockReading();
    return ticks_ += 16;
}

int64_t ScriptedClock::performanceCounter()
{
    timeline_.addClockReading();
    // 16000000 counts at 1000000000 per second are 0.016 s, the same step as tickCount(). Each of
    // the two advances only on its own readings.
    return counter_ += 16000000;
}

int64_t ScriptedClock::performanceFrequency()
{
    timeline_.addClockReading();
    return 1000000000;
}

namespace {

// Writes the records as raw memory with no header or count, so T must be a plain struct whose
// layout is the file's layout.
template <class T>
void writeRecords(const std::string& path, const std::vector<T>& records)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(records.data(), sizeof(T), records.size(), file);
    std::fclose(file);
}

}  // namespace

// One triangle: the loop tests need a load that succeeds with a known count.
TriangleFolder::TriangleFolder()
{
    writeRecords<Vector3>(file(kVerticesFile), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    writeRecords<Vector3>(file(kNormalsFile), {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    writeRecords<Color4>(file(kColorsFile), {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
}

bool haveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as none. Only the variable is checked; no connection
    // is tried.
    return display != nullptr && *display != '\0';
}

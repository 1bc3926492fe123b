// The frame clock's and the camera's scripted runs, as bits.
#include "tests/traces/traces.h"

#include <cstdint>
#include <cstring>
#include <random>

#include "camera/flyCamera.h"
#include "tests/timing/scriptedClock.h"
#include "timing/frameClock.h"

namespace {

// Copies the object's bytes instead of converting the number, so 1.0f gives 3f800000 and not 1;
// memcpy does this without breaking the aliasing rules.
template <class Bits, class Value>
Bits bitsOf(Value value)
{
    static_assert(sizeof(Bits) == sizeof(Value), "the bits of the whole value");
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class Line {
public:
    Line& add(uint64_t bits, int digits)
    {
        static const char kDigits[] = "0123456789abcdef";
        if (!text_.empty())
            text_ += ' ';
        // Highest digit first and leading zeros kept, so a field's width depends on its type
        // alone: 1 in 8 digits is 00000001.
        for (int digit = digits - 1; digit >= 0; --digit)
            text_ += kDigits[(bits >> (4 * digit)) & 0xf];
        return *this;
    }
    Line& add(int32_t value) { return add(static_cast<uint32_t>(value), 8); }
    Line& add(float value) { return add(bitsOf<uint32_t>(value), 8); }
    Line& add(double value) { return add(bitsOf<uint64_t>(value), 16); }
    std::string text() const { return text_; }

private:
    std::string text_;
};

}  // namespace

Trace clockTrace(int frames)
{
    // The names keep the order of the add calls below, since the Windows test finds the name of a
    // differing field by its position here.
    Trace trace{"frameTime timeElapsed fps"};
    std::mt19937 random(60);
    ScriptedClock source;
    source.frequency = 10000000;  // Windows' usual counter rate
    source.tick = 0xFFFF0000u;    // wraps within the run
    source.counter = 123456789;
    FrameClock clock;
    for (int frame = 0; frame < frames; ++frame) {
        // The condition is drawn before the value, so the order of draws is the same in every
        // build.
        const uint32_t milliseconds = random() % 4 == 0 ? random() % 200 : random() % 40;
        source.tick += milliseconds;
        // At 10000 counts a millisecond, 25 ms adds 250000 to 259999 counts: the counter gains up
        // to a millisecond on the tick each frame.
        source.counter += static_cast<int64_t>(milliseconds) * 10000 + random() % 10000;
        updateFps(clock, source);
        trace.push_back(Line().add(clock.frameTime).add(timeElapsed(clock)).add(clock.fps).text());
    }
    return trace;
}

Trace flightTrace(int frames)
{
    Trace trace{"x y z pitchSpeed turnSpeed moveSpeed pitch yaw "
                "eyeX eyeY eyeZ centreX centreY centreZ upX upY upZ"};
    // Each key takes one draw in this order, so reordering the list changes the whole flight.
    const int keyCodes[] = {kKeyW, kKeyUp, kKeyS, kKeyDown, kKeyA, kKeyLeft,
                            kKeyD, kKeyRight, kKeyQ, kKeyZ, kKeyNumpadAdd, kKeyNumpadSubtract};
    const int32_t stepChoices[] = {0, 1, 2, 3, 4, 5, 6, 9, 20, 97, 250, 1000};
    std::mt19937 random(1330248);
    CameraState camera = startCamera();
    for (int frame = 0; frame < frames; ++frame) {
        // Cleared each frame, so no key stays down from the last one; opposite keys can be down
        // together.
        int32_t keys[256] = {};
        for (int code : keyCodes)
            keys[code] = random() % 3 == 0 ? 1 : 0;
        // The 12 must match the length of stepChoices; the other branch gives 0 to 7 steps.
        const int32_t steps = random() % 3 == 0 ? stepChoices[random() % 12] : static_cast<int32_t>(random() % 8);
        const LookAt view = moveCamera(camera, keys, steps);
        Line line;
        for (float value : {camera.eyePos.x, camera.eyePos.y, camera.eyePos.z, camera.pitchSpeed,
                            camera.turnSpeed, camera.moveSpeed, camera.pitch, camera.yaw})
            line.add(value);
        for (double value : {view.eyeX, view.eyeY, view.eyeZ, view.centreX, view.centreY, view.centreZ, view.upX,
                             view.upY, view.upZ})
            line.add(value);
        trace.push_back(line.text());
    }
    return trace;
}

Trace namedTrace(const std::string& name)
{
    if (name == "clock")
        return clockTrace(100000);
    if (name == "flight")
        return flightTrace(20000);
    // Without even the line of names, so an unknown name differs from a run of no frames.
    return {};
}

// The fly camera frame by frame, from rest with scripted step counts: growth,
// damping and limits of the three speeds, the order of the steps (forward
// motion with the damped speed and the heading before the turn, sinking over
// rising), the start view, and bit-exact agreement with a step-by-step model.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "camera/flyCamera.h"
#include "tests/camera/cameraTestKeys.h"
#include "tests/camera/referenceCamera.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Expected values are worked out in double and rounded once, here. Rounding an intermediate result
// as well could change the last bit and break the exact comparisons.
float toFloat(double value) { return static_cast<float>(value); }

// Runs `frames` frames with the same keys and steps; returns the state after each.
std::vector<CameraState> fly(CameraState& camera, const HeldKeys& keys, int32_t steps, int frames)
{
    // The caller's camera is advanced too, so a second call carries on from the last frame of the
    // first.
    std::vector<CameraState> after;
    for (int i = 0; i < frames; ++i) {
        moveCamera(camera, keys.table, steps);
        after.push_back(camera);
    }
    return after;
}

TEST(CameraStart, StoresTheNearestFloats)
{
    const CameraState c = startCamera();
    EXPECT_EQ(floatBits(c.eyePos.x), floatBits(982.6245f));
    EXPECT_EQ(floatBits(c.eyePos.y), floatBits(24.0f));
    EXPECT_EQ(floatBits(c.eyePos.z), floatBits(-2327.377f));
    EXPECT_EQ(floatBits(c.yaw), floatBits(-4.050008f));
    EXPECT_EQ(floatBits(c.moveSpeed), floatBits(0.0f));
    EXPECT_EQ(floatBits(c.turnSpeed), floatBits(0.0f));
    EXPECT_EQ(floatBits(c.pitchSpeed), floatBits(0.0f));
}

// -87.81251 lies 14 turns from the pitch limits; the start pitch is that
// stored angle moved on by 28 pi, which keeps the first frame's view.
TEST(CameraStart, PitchKeepsTheStartSineWithinReachOfTheLimits)
{
    const CameraState c = startCamera();
    // 28 pi is about 87.9645943 and the float nearest -87.81251 is about -87.8125076, which gives
    // 0.1520867. Using the decimal literal as a double would give 0.1520843, outside the tolerance
    // on the next line; hence the cast from float.
    EXPECT_EQ(floatBits(c.pitch), floatBits(toFloat(static_cast<double>(-87.81251f) + 28 * kPi)));
    EXPECT_NEAR(c.pitch, 0.1520867, 1e-7);
    // The sines agree only closely, because the moved pitch is itself rounded to float.
    EXPECT_NEAR(std::sin(static_cast<double>(c.pitch)), std::sin(static_cast<double>(-87.81251f)), 1e-8);
}

TEST(CameraStart, LooksSlightlyUpAlongTheStartHeading)
{
    CameraState c = startCamera();
    // Zero steps from rest leave position and angles alone, so the view shows the start state
    // itself. The centre offsets are cos(yaw), sin(pitch) and sin(yaw): about -0.615, 0.152 and
    // 0.789.
    const LookAt view = moveCamera(c, HeldKeys{}.table, 0);
    EXPECT_EQ(view.eyeX, static_cast<double>(982.6245f));
    EXPECT_EQ(view.eyeY, 24.0);
    EXPECT_EQ(view.eyeZ, static_cast<double>(-2327.377f));
    EXPECT_NEAR(view.centreX - view.eyeX, -0.615, 1e-3);
    EXPECT_NEAR(view.centreY - view.eyeY, 0.152, 1e-3);
    EXPECT_NEAR(view.centreZ - view.eyeZ, 0.789, 1e-3);
    EXPECT_EQ(view.upX, 0.0);
    EXPECT_EQ(view.upY, 1.0);
    EXPECT_EQ(view.upZ, 0.0);
}

// Random keys and step counts, checked against the model every frame.
TEST(FlyCamera, MatchesTheStepByStepModelBitForBit)
{
    const int keyCodes[] = {keycode::w, keycode::up, keycode::s, keycode::down, keycode::a, keycode::left,
                            keycode::d, keycode::right, keycode::q, keycode::z, keycode::numpadPlus,
                            keycode::numpadMinus};
    const int32_t stepChoices[] = {0, 1, 2, 3, 4, 5, 6, 9, 20, 97, 250, 1000};
    // A fixed seed and the generator's raw output give the same flight on every run, so a reported
    // frame number can be reproduced.
    std::mt19937 random(20261222);
    CameraState camera = startCamera();
    // The model is copied from the camera once and then keeps its own state, so an error in any
    // frame carries forward instead of being reset.
    ReferenceCamera model = toReference(camera);
    for (int frame = 0; frame < 5000; ++frame) {
        HeldKeys keys;
        for (int code : keyCodes)
            keys.table[code] = random() % 4 == 0 ? 1 : 0;
        // About a third of the frames draw from the table, whose large counts drive the speeds
        // into their limits; the others use 0 to 7 steps.
        const int32_t steps = random() % 3 == 0 ? stepChoices[random() % 12] : static_cast<int32_t>(random() % 8);
        const LookAt view = moveCamera(camera, keys.table, steps);
        const ReferenceView expected = referenceFrame(model, keys.table, steps);
        // ASSERT stops at the first differing frame; later ones would only repeat the same
        // divergence.
        ASSERT_TRUE(sameState(camera, model)) << "frame " << frame;
        ASSERT_TRUE(sameView(view, expected)) << "frame " << frame;
    }
}

TEST(FlyCamera, ForwardAtTwoStepsGrowsTowardsItsBalance)
{
    CameraState camera = startCamera();
    const std::vector<CameraState> after = fly(camera, HeldKeys{keycode::w}, 2, 80);
    // Two steps add 10, and damping by 0.55 leaves 5.5. The next frame gives (5.5 + 10) * 0.55 =
    // 8.525.
    EXPECT_EQ(after[0].moveSpeed, 5.5f);
    EXPECT_EQ(after[1].moveSpeed, toFloat(static_cast<double>(5.5f + 10.0f) * 0.55));
    EXPECT_NEAR(after[1].moveSpeed, 8.525, 1e-6);
    // The small slack allows for frames near the balance, where growth falls below what a float
    // can show.
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_GT(after[i].moveSpeed, after[i - 1].moveSpeed - 1e-6f) << "frame " << i;
    // The balance is the speed that a frame leaves unchanged: v = (v + 10) * 0.55, so v = 5.5 /
    // 0.45, about 12.22.
    EXPECT_NEAR(after.back().moveSpeed, 10 * 0.55 / 0.45, 1e-4);
}

class ForwardAtManySteps : public ::testing::TestWithParam<int32_t> {};

TEST_P(ForwardAtManySteps, ReachesTheLimitThenMovesAtTheDampedLimit)
{
    CameraState camera = startCamera();
    const std::vector<CameraState> after = fly(camera, HeldKeys{keycode::w}, GetParam(), 20);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_LE(after[i].moveSpeed, 27.5f) << "frame " << i;
        // Five steps, the slowest case, add 25 a frame: 13.75, 21.31, 25.47, and then 50.47 is cut
        // to 50 and damped to 27.5. From index 3 on, every listed step count is therefore at the
        // limit.
        if (i >= 3) {
            EXPECT_EQ(after[i].moveSpeed, 27.5f) << "frame " << i;
            const double dx = static_cast<double>(after[i].eyePos.x) - after[i - 1].eyePos.x;
            const double dz = static_cast<double>(after[i].eyePos.z) - after[i - 1].eyePos.z;
            // The distance is taken between positions stored as floats, about 0.00024 apart near z
            // = -2327, so it cannot be exact.
            EXPECT_NEAR(std::hypot(dx, dz), 27.5, 1e-3) << "frame " << i;
        }
    }
}

// Five is the smallest whole step count that reaches the limit. Four add 20 a frame and settle at
// 11 / 0.45, about 24.4, where the speed before damping is only 44.4, short of 50.
INSTANTIATE_TEST_SUITE_P(Steps, ForwardAtManySteps, ::testing::Values(5, 6, 9, 10, 20, 5000));

TEST(FlyCamera, ZeroStepsGrowNothingButStillDampMoveAndTurn)
{
    CameraState camera = startCamera();
    camera.moveSpeed = 10.0f;
    camera.turnSpeed = 0.2f;
    camera.pitchSpeed = -0.1f;
    const CameraState before = camera;
    // All the directions are held, yet zero steps add nothing, and the speeds set above lie inside
    // their limits. Only damping is left: 10 * 0.55 = 5.5, and the turn and pitch speeds are
    // halved.
    moveCamera(camera, HeldKeys{keycode::w, keycode::s, keycode::a, keycode::d, keycode::q, keycode::z,
                                keycode::numpadPlus, keycode::numpadMinus}.table, 0);
    EXPECT_EQ(camera.moveSpeed, 5.5f);
    EXPECT_EQ(camera.turnSpeed, toFloat(0.2f * 0.5));
    EXPECT_EQ(camera.pitchSpeed, toFloat(-0.1f * 0.5));
    // camera.turnSpeed already holds the damped value here, so this also checks that the angles
    // move by the damped speeds.
    EXPECT_EQ(camera.yaw, toFloat(static_cast<double>(before.yaw) + camera.turnSpeed));
    EXPECT_EQ(camera.pitch, toFloat(static_cast<double>(before.pitch) + camera.pitchSpeed));
    // The position uses the yaw from before the frame, as the turn comes after the move.
    EXPECT_EQ(camera.eyePos.x, toFloat(before.eyePos.x + 5.5 * std::cos(static_cast<double>(before.yaw))));
    EXPECT_EQ(camera.eyePos.z, toFloat(before.eyePos.z + 5.5 * std::sin(static_cast<double>(before.yaw))));
    EXPECT_EQ(camera.eyePos.y, before.eyePos.y);
}

// One frame's starting values, the keys held during it and the values expected after it. Pitch
// speed is not listed because the test sets the same one for every case.
struct LimitCase {
    const char* name;
    std::vector<int> keys;
    float moveSpeed, turnSpeed, pitch;
    float expectedMoveSpeed, expectedTurnSpeed, expectedPitch;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitsAtZeroSteps : public ::testing::TestWithParam<LimitCase> {};

// The limit tests of held keys run even when no speed grows.
TEST_P(LimitsAtZeroSteps, ApplyToHeldKeysOnly)
{
    const LimitCase& c = GetParam();
    CameraState camera = startCamera();
    camera.moveSpeed = c.moveSpeed;
    camera.turnSpeed = c.turnSpeed;
    camera.pitch = c.pitch;
    // Halved to 0.125 and added after the pitch limit, which is why every expected pitch is 0.125
    // above the limited or untouched angle.
    camera.pitchSpeed = 0.25f;
    moveCamera(camera, HeldKeys(c.keys).table, 0);
    EXPECT_EQ(camera.moveSpeed, c.expectedMoveSpeed);
    EXPECT_EQ(camera.turnSpeed, c.expectedTurnSpeed);
    EXPECT_EQ(camera.pitch, c.expectedPitch);
}

// Forward cuts 60 to 50 and damps it to 27.5; without the key, 60 * 0.55 = 33 stands. Right cuts
// 30 to 20 and halves it. LookUp cuts 2.0 to 1.5 and adds 0.125. The last two rows show that each
// look key tests only its own side: 2.0 while looking down becomes 2.125.
INSTANTIATE_TEST_SUITE_P(Table, LimitsAtZeroSteps, ::testing::Values(
    LimitCase{"Forward", {keycode::w}, 60, 0, 0, 27.5f, 0, 0.125f},
    LimitCase{"ForwardNotHeld", {}, 60, 0, 0, 33.0f, 0, 0.125f},
    LimitCase{"Backward", {keycode::down}, -60, 0, 0, -27.5f, 0, 0.125f},
    LimitCase{"Right", {keycode::d}, 0, 30, 0, 0, 10.0f, 0.125f},
    LimitCase{"Left", {keycode::left}, 0, -30, 0, 0, -10.0f, 0.125f},
    LimitCase{"LookUp", {keycode::q}, 0, 0, 2.0f, 0, 0, 1.625f},
    LimitCase{"LookDown", {keycode::z}, 0, 0, -2.0f, 0, 0, -1.375f},
    LimitCase{"LookDownAbove", {keycode::z}, 0, 0, 2.0f, 0, 0, 2.125f},
    LimitCase{"LookUpBelow", {keycode::q}, 0, 0, -2.0f, 0, 0, -1.875f}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The start pitch lies near the limits, so looking down tilts smoothly from
// the first frame; once past -1.5, every frame ends at -1.5 plus the speed.
TEST(FlyCamera, LookingDownFirstTiltsSmoothlyThenHoldsBelowTheLimit)
{
    CameraState camera = startCamera();
    const float startPitch = camera.pitch;
    const std::vector<CameraState> after = fly(camera, HeldKeys{keycode::z}, 2, 100);
    // Two steps change the pitch speed by -0.125, and halving leaves -0.0625 for the first frame.
    EXPECT_EQ(after[0].pitch, toFloat(static_cast<double>(startPitch) - 0.0625));
    bool passed = false;
    float previous = startPitch;
    for (size_t i = 0; i < after.size(); ++i) {
        const float pitch = after[i].pitch;
        // The pitch speed settles at v = (v - 0.125) / 2, that is -0.125, so no frame may tilt
        // further than that. A jump to the limit would show here.
        EXPECT_LE(std::fabs(pitch - previous), 0.125f + 1e-6f) << "frame " << i;
        if (passed) {
            EXPECT_EQ(pitch, toFloat(-1.5 + after[i].pitchSpeed)) << "frame " << i;
        } else {
            EXPECT_LT(pitch, previous) << "frame " << i;
        }
        // Set after the checks, so the frame that crosses -1.5 is still judged as a free tilt; the
        // limit first acts on the frame after it.
        passed = passed || pitch < -1.5f;
        previous = pitch;
    }
    EXPECT_TRUE(passed);
    // The limit plus the settled speed: -1.5 - 0.125.
    EXPECT_NEAR(after.back().pitch, -1.625, 1e-5);
}

TEST(FlyCamera, LookingUpPastTheLimitThenReleasedDriftsOneMoreSpeed)
{
    CameraState camera = startCamera();
    const std::vector<CameraState> held = fly(camera, HeldKeys{keycode::q}, 2, 100);
    bool passed = false;
    float previous = startCamera().pitch;
    for (size_t i = 0; i < held.size(); ++i) {
        const float pitch = held[i].pitch;
        if (passed)
            EXPECT_EQ(pitch, toFloat(1.5 + held[i].pitchSpeed)) << "frame " << i;
        else
            EXPECT_GT(pitch, previous) << "frame " << i;
        // As when looking down, the crossing frame itself is not yet pulled back to the limit.
        passed = passed || pitch > 1.5f;
        previous = pitch;
    }
    ASSERT_TRUE(passed);
    EXPECT_NEAR(held.back().pitch, 1.625, 1e-5);

    // With no look key held the limit no longer applies, and the speed of 0.125 halves each frame.
    // The pitch gains 0.0625 + 0.03125 + ..., 0.125 in total, and so goes from 1.625 towards 1.75.
    const std::vector<CameraState> released = fly(camera, HeldKeys{}, 2, 60);
    for (const CameraState& c : released) {
        // On the first pass, previous is still the last pitch of the held flight, so the release
        // itself may not tilt the view back.
        EXPECT_GE(c.pitch, previous);
        EXPECT_LE(c.pitch, 1.75f + 1e-6f);
        previous = c.pitch;
    }
    EXPECT_NEAR(released.back().pitch, 1.75, 1e-5);
}

struct TurnCase {
    const char* name;
    float turnSpeed;
    int32_t steps;
    float expected;  // turnSpeed after the frame
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class LeftAndRightTogether : public ::testing::TestWithParam<TurnCase> {};

// Left applies first with its limit, then right with its own.
TEST_P(LeftAndRightTogether, ApplyInOrderEachWithItsLimit)
{
    CameraState camera = startCamera();
    camera.turnSpeed = GetParam().turnSpeed;
    moveCamera(camera, HeldKeys{keycode::a, keycode::d}.table, GetParam().steps);
    EXPECT_FLOAT_EQ(camera.turnSpeed, GetParam().expected);
}

// A step turns by 0.05. Turning: 0.4 - 0.15 + 0.15, halved, is 0.2. LeftLimitCutsIn: -20.05 is cut
// to -20, then -19.9 is halved to -9.95. BothLimitsCutIn: -50 is cut to -20, then 30 to 20, halved
// to 10. Testing the limit only once, after both keys, would give 0 in the last case.
INSTANTIATE_TEST_SUITE_P(Table, LeftAndRightTogether, ::testing::Values(
    TurnCase{"Turning", 0.4f, 3, 0.2f},
    TurnCase{"LeftLimitCutsIn", -19.95f, 2, -9.95f},
    TurnCase{"BothLimitsCutIn", 0, 1000, 10.0f}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST(FlyCamera, LeftAndRightFromRestCancelApartFromRounding)
{
    CameraState camera = startCamera();
    ReferenceCamera model = toReference(camera);
    const HeldKeys keys{keycode::a, keycode::d};
    moveCamera(camera, keys.table, 2);
    referenceFrame(model, keys.table, 2);
    // The tiny remainder depends on where the sums are rounded, so it is compared with the model
    // bit for bit; the next check only bounds its size.
    EXPECT_TRUE(sameState(camera, model));
    EXPECT_LT(std::fabs(camera.turnSpeed), 1e-8f);
}

struct HeightCase {
    const char* name;
    std::vector<int> keys;
    int32_t steps;
    double rise;
};

void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class Height : public ::testing::TestWithParam<HeightCase> {};

TEST_P(Height, ChangesByOneAndAHalfAStepAndSinkingWins)
{
    CameraState camera = startCamera();
    moveCamera(camera, HeldKeys(GetParam().keys).table, GetParam().steps);
    EXPECT_EQ(camera.eyePos.y, toFloat(24.0 + GetParam().rise));
}

// Height changes directly by 1.5 a step, with no speed to build up or damp: 7 steps sink 10.5 and
// 300 rise 450. With both keys held the result is the full sinking, not zero.
INSTANTIATE_TEST_SUITE_P(Table, Height, ::testing::Values(
    HeightCase{"Rise", {keycode::numpadMinus}, 2, 3.0},
    HeightCase{"Sink", {keycode::numpadPlus}, 2, -3.0},
    HeightCase{"BothSink", {keycode::numpadPlus, keycode::numpadMinus}, 2, -3.0},
    HeightCase{"BothSinkOddSteps", {keycode::numpadPlus, keycode::numpadMinus}, 7, -10.5},
    HeightCase{"BothAtZeroSteps", {keycode::numpadPlus, keycode::numpadMinus}, 0, 0.0},
    HeightCase{"RiseHasNoLimit", {keycode::numpadMinus}, 300, 450.0},
    HeightCase{"LookingUpDoesNotRise", {keycode::q, keycode::w}, 4, 0.0}),
    [](const ::testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

TEST(FlyCamera, ForwardAndBackwardAtTwentyStepsMoveBackwards)
{
    CameraState camera = startCamera();
    const CameraState before = camera;
    moveCamera(camera, HeldKeys{keycode::w, keycode::s}.table, 20);
    // Twenty steps add 100, cut to 50; backward then takes off 100, cut to -50, and damping gives
    // -27.5. The limit between the two keys is what keeps them from cancelling.
    EXPECT_EQ(camera.moveSpeed, -27.5f);
    EXPECT_EQ(camera.eyePos.x, toFloat(before.eyePos.x - 27.5 * std::cos(static_cast<double>(before.yaw))));
    EXPECT_EQ(camera.eyePos.z, toFloat(before.eyePos.z - 27.5 * std::sin(static_cast<double>(before.yaw))));

    CameraState slow = startCamera();
    moveCamera(slow, HeldKeys{keycode::up, keycode::down}.table, 2);
    // At two steps neither limit is reached, so 10 - 10 is exactly zero and the eye stays put.
    EXPECT_EQ(slow.moveSpeed, 0.0f);
    EXPECT_EQ(slow.eyePos.x, before.eyePos.x);
}

// The eye moves by the damped speed along the heading it had before this
// frame's turn, and level whatever the pitch.
TEST(FlyCamera, ForwardUsesTheDampedSpeedAndTheHeadingBeforeTheTurn)
{
    CameraState camera = startCamera();
    const CameraState before = camera;
    moveCamera(camera, HeldKeys{keycode::w, keycode::d, keycode::q}.table, 2);
    // The checks below tell the old heading from the new one only if the yaw really changed.
    ASSERT_NE(camera.yaw, before.yaw);
    const double yawBefore = before.yaw, yawAfter = camera.yaw;
    EXPECT_EQ(camera.eyePos.x, toFloat(before.eyePos.x + 5.5 * std::cos(yawBefore)));
    EXPECT_EQ(camera.eyePos.z, toFloat(before.eyePos.z + 5.5 * std::sin(yawBefore)));
    // These two rule out the likely mistakes: moving along the new heading, and moving by the
    // undamped speed of 10.
    EXPECT_NE(camera.eyePos.x, toFloat(before.eyePos.x + 5.5 * std::cos(yawAfter)));
    EXPECT_NE(camera.eyePos.x, toFloat(before.eyePos.x + 10 * std::cos(yawBefore)));
    EXPECT_EQ(camera.eyePos.y, before.eyePos.y);
}

struct AliasCase {
    const char* name;
    int alias;
    int letter;
};

void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.name; }

class ArrowKeys : public ::testing::TestWithParam<AliasCase> {};

TEST_P(ArrowKeys, ActLikeTheirLetterAndOnceWhenBothAreHeld)
{
    CameraState byAlias = startCamera(), byLetter = startCamera(), byBoth = startCamera();
    // Three frames of three steps stay well below the speed limits, so a key counted twice would
    // show as a higher speed instead of being hidden by the cut.
    for (int frame = 0; frame < 3; ++frame) {
        moveCamera(byAlias, HeldKeys{GetParam().alias}.table, 3);
        moveCamera(byLetter, HeldKeys{GetParam().letter}.table, 3);
        moveCamera(byBoth, HeldKeys{GetParam().alias, GetParam().letter}.table, 3);
    }
    EXPECT_TRUE(sameState(byAlias, toReference(byLetter)));
    EXPECT_TRUE(sameState(byBoth, toReference(byLetter)));
    // Guards against an empty pass: if no key did anything, the two comparisons above would hold
    // as well.
    EXPECT_FALSE(sameState(byLetter, toReference(startCamera())));
}

INSTANTIATE_TEST_SUITE_P(Table, ArrowKeys, ::testing::Values(
    AliasCase{"Up", keycode::up, keycode::w}, AliasCase{"Down", keycode::down, keycode::s},
    AliasCase{"Left", keycode::left, keycode::a}, AliasCase{"Right", keycode::right, keycode::d}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// The centre keeps its double sums: rounding it to float would move the view
// direction by the eye's float spacing.
TEST(FlyCamera, LookAtCentreIsNotRoundedToFloat)
{
    CameraState camera = startCamera();
    const LookAt view = moveCamera(camera, HeldKeys{keycode::w, keycode::a, keycode::z}.table, 2);
    EXPECT_EQ(view.eyeX, static_cast<double>(camera.eyePos.x));
    // The sum starts from the eye as stored in float, but its result stays in double.
    EXPECT_EQ(view.centreX, static_cast<double>(camera.eyePos.x) + std::cos(static_cast<double>(camera.yaw)));
    EXPECT_EQ(view.centreY, static_cast<double>(camera.eyePos.y) + std::sin(static_cast<double>(camera.pitch)));
    EXPECT_EQ(view.centreZ, static_cast<double>(camera.eyePos.z) + std::sin(static_cast<double>(camera.yaw)));
    // Makes sure the chosen flight can tell the difference: this centre is not a value that a
    // float can hold.
    EXPECT_NE(view.centreX, static_cast<double>(toFloat(view.centreX)));
}

}  // namespace

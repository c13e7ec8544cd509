// The engine's left-handed math: axes, Euler angles applied Z then X then Y, and transforms.
#include <gtest/gtest.h>

#include "tests/platform/core_fixture.h"

using engine::Quat;
using engine::Vec3;

namespace {

// Compares the three components separately against an absolute tolerance, so a failure shows which
// one is off. EXPECT rather than ASSERT lets the remaining checks in the test still run.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Two rotations agree when they turn every axis the same way (better conditioned than an angle
// taken from a dot product near 1).
void ExpectSameRotation(Quat a, Quat b, const std::string& what, float tolerance = 1e-4f) {
    // The images of the three axes fix a rotation completely. Comparing them also accepts q and -q
    // as equal, since both turn vectors the same way although their components differ in sign.
    for (Vec3 axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()})
        ExpectNear(a * axis, b * axis, what, tolerance);
}

// Turning `input` by `euler`, in degrees, must give `expected`.
struct AxisTurn {
    const char* what;
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

class AxisTurns : public ::testing::TestWithParam<AxisTurn> {};

// Left-handed, +y up, +z forward: a positive turn about y swings forward to the right.
TEST_P(AxisTurns, FollowTheLeftHandedConvention) {
    const AxisTurn c = GetParam();
    ExpectNear(Quat::Euler(c.euler) * c.input, c.expected, c.what);
}

// Positive pitch takes up to forward and forward to down, so it tips the view downwards. The last
// case checks the sign: yaw -90 swings forward to the left, {-1, 0, 0}.
INSTANTIATE_TEST_SUITE_P(
    Math, AxisTurns,
    ::testing::Values(AxisTurn{"yaw 90", {0, 90, 0}, Vec3::Forward(), Vec3::Right()},
                      AxisTurn{"pitch 90", {90, 0, 0}, Vec3::Up(), Vec3::Forward()},
                      AxisTurn{"pitch 90 forward", {90, 0, 0}, Vec3::Forward(), {0, -1, 0}},
                      AxisTurn{"roll 90", {0, 0, 90}, Vec3::Right(), Vec3::Up()},
                      // Z first, then X, then Y: roll right to up, pitch up to
                      // forward, yaw forward to right.
                      AxisTurn{"all three", {90, 90, 90}, Vec3::Right(), Vec3::Right()},
                      AxisTurn{"yaw then nothing", {0, -90, 0}, Vec3::Forward(), {-1, 0, 0}}));

TEST(Math, EulerIsZThenXThenY) {
    // Three different angles, none a multiple of 90, so that applying the turns in another order
    // gives a visibly different rotation.
    Vec3 e{30, 50, 70};
    // In a quaternion product the rightmost factor acts first, so z stands last here.
    Quat composed = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                    Quat::AngleAxis(e.z, Vec3::Forward());
    ExpectSameRotation(Quat::Euler(e), composed, "composed");
    Vec3 v{0.3f, -0.4f, 0.8f};
    // The same turns grouped the other way, one vector rotation at a time. This ties the
    // quaternion product to the quaternion-times-vector operator.
    Vec3 stepwise = Quat::AngleAxis(e.y, Vec3::Up()) *
                    (Quat::AngleAxis(e.x, Vec3::Right()) * (Quat::AngleAxis(e.z, Vec3::Forward()) * v));
    ExpectNear(Quat::Euler(e) * v, stepwise, "applied one after another");
}

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

// The rotations are compared, not the angles, because several triples describe one rotation: {120,
// 200, 300} equals {60, 20, 120}.
TEST_P(EulerRoundTrip, GivesBackTheSameRotation) {
    Vec3 e = GetParam();
    Quat q = Quat::Euler(e);
    Vec3 back = q.EulerAngles();
    for (float a : {back.x, back.y, back.z}) {
        // The range is half open, so a full turn has to read as 0 and -45 as 315.
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
    }
    ExpectSameRotation(Quat::Euler(back), q,
                       std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.z));
}

// At pitch 90, -90 or 270, yaw and roll turn about the same line and only their combination is
// fixed: {90, 30, 40} is the same rotation as {90, 350, 0}.
INSTANTIATE_TEST_SUITE_P(Math, EulerRoundTrip,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{-45, 180, 10},
                                           Vec3{0, 270, 0}, Vec3{89, 45, 0}, Vec3{90, 30, 0},
                                           Vec3{-90, 30, 0}, Vec3{90, 30, 40}, Vec3{270, 0, 15},
                                           Vec3{120, 200, 300}));

TEST(Math, EulerAnglesOfSimpleTurnsReadAsWritten) {
    ExpectNear(Quat::Euler(0, 90, 0).EulerAngles(), {0, 90, 0}, "yaw");
    ExpectNear(Quat::Euler(30, 0, 0).EulerAngles(), {30, 0, 0}, "pitch");
    ExpectNear(Quat::Euler(0, -90, 0).EulerAngles(), {0, 270, 0}, "negative yaw wraps");
    ExpectNear(Quat::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, "mixed");
}

TEST(Math, LookRotationFacesTheDirectionWithUpKept) {
    for (Vec3 d : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{-2, 0.5f, 3}}) {
        Quat q = Quat::LookRotation(d);
        // Rotation keeps length, so the unit forward is compared with the normalized direction;
        // {1, 1, 1} becomes about 0.577 in each component.
        ExpectNear(q * Vec3::Forward(), d.Normalized(), "forward");
        EXPECT_NEAR(engine::Dot(q * Vec3::Right(), Vec3::Up()), 0, 1e-5) << "no roll";
    }
    // Straight up is parallel to the up vector, which then can't settle the roll, so only forward
    // is checked.
    ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up(), "straight up");
}

class Transforms : public coretest::CoreTest {};

TEST_F(Transforms, LocalAndWorldConvertBothWays) {
    auto& w = engine::World::Current();
    engine::Transform* parent = w.CreateObject("Parent")->transform();
    engine::Transform* child = w.CreateObject("Child")->transform();
    parent->localPosition = {10, 0, 5};
    parent->localRotation = Quat::Euler(0, 90, 0);
    parent->localScale = {2, 2, 2};
    child->SetParent(parent, false);
    child->localPosition = {0, 0, 1};
    // {0, 0, 1} doubles to {0, 0, 2}, turns to {2, 0, 0}, and adding {10, 0, 5} gives {12, 0, 5}.
    ExpectNear(child->position(), {12, 0, 5}, "one forward of a parent turned right and scaled twice");
    ExpectNear(child->forward(), Vec3::Right(), "forward follows the parent");
    ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1}, "back to local");
    // The result has length 1 under a parent scaled by 2: directions are turned but not scaled.
    ExpectNear(parent->TransformDirection(Vec3::Forward()), Vec3::Right(), "direction");
    ExpectNear(child->lossyScale(), {2, 2, 2}, "scale");

    // Passing true keeps the world placement and recomputes the local values, so the local scale
    // becomes 2 here and the position returns to {0, 0, 1} below.
    child->SetParent(nullptr, true);
    ExpectNear(child->position(), {12, 0, 5}, "world position stays when unparented");
    ExpectNear(child->localScale, {2, 2, 2}, "world scale stays");
    child->SetParent(parent, true);
    ExpectNear(child->localPosition, {0, 0, 1}, "and when parented again");

    // The offset from the parent is {0, 3, 0}; yaw leaves y alone and the scale of 2 halves it to
    // 1.5.
    child->set_position({10, 3, 5});
    ExpectNear(child->localPosition, {0, 1.5f, 0}, "world position set through the parent");
    // The child's forward is world right, so x grows by 1, not by 2: the parent's scale does not
    // stretch the step.
    child->Translate({0, 0, 1});
    ExpectNear(child->position(), {11, 3, 5}, "translate moves along its own forward");
    // The child already hangs below this parent, so the call would close a loop in the hierarchy.
    EXPECT_THROW(parent->SetParent(child), std::logic_error);
}

}  // namespace

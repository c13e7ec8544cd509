// Ray casts: the nearest collider on the mask within the length, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"
#include "platform/console.h"

using engine::LayerMask;
using engine::Layers;
using engine::Physics;
using engine::RaycastHit;
using engine::Vec3;

namespace physicstest {
namespace {

// A row of boxes along +z: "Other" (default layer) at 3, "Near" and "Far" (traffic) at 5 and
// 10, a disabled collider at 2 and an inactive object at 4, both on the traffic layer.
class RaycastTest : public PhysicsTest {
protected:
    // The base set-up has to come first because it resets the world, which would discard boxes
    // made earlier. The boxes are one unit wide, so each front face lies 0.5 before its centre.
    void SetUp() override {
        PhysicsTest::SetUp();
        MakeBox("Other", {0, 0, 3}, {1, 1, 1}, Layers::Default);
        MakeBox("Near", {0, 0, 5}, {1, 1, 1}, Layers::Traffic);
        MakeBox("Far", {0, 0, 10}, {1, 1, 1}, Layers::Traffic);
        // This box and the inactive one stand in front of "Near" on the same layer. Were they
        // wrongly counted, traffic rays from the origin would report 1.5 or 3.5 instead of 4.5.
        MakeBox("Disabled", {0, 0, 2}, {1, 1, 1}, Layers::Traffic)
            ->GetComponent<engine::BoxCollider>()
            ->set_enabled(false);
        MakeBox("Inactive", {0, 0, 4}, {1, 1, 1}, Layers::Traffic)->SetActive(false);
        Step();
    }
};

// One row of the ray table. The length and the distance are in world units whatever the length of
// `direction`, and `distance` is not read in rows that expect no hit.
struct RayCase {
    const char* label;
    Vec3 origin, direction;
    float length;
    int mask;
    const char* expected;  // "" for no hit
    float distance;
};

class RaycastCases : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, FindsTheNearestColliderOnTheMask) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, c.length, c.mask, hit);
    // Wrapping the label in a string compares its characters rather than the pointer. A miss ends
    // here, before any field of the hit is relied on; the object's name is looked up only for the
    // failure message.
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(found) << "hit " << (hit.gameObject ? hit.gameObject->name : "?");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // The direction is normalised because the distance counts world units: for direction (0, 0, 7)
    // and distance 4.5 the point is (0, 0, 4.5), not (0, 0, 31.5).
    Vec3 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_NEAR(Distance(hit.point, expectedPoint), 0, 1e-4f);
}

// Seen from the origin the front faces are at 2.5 (Other), 4.5 (Near) and 9.5 (Far), so a length
// of 4.6 reaches Near and 4.4 does not. A ray starting at z 5 is inside Near, which is then
// ignored: Far is met at 9.5 - 5 = 4.5. From z 20 backwards Far's rear face is at 10.5, hence 9.5.
// At x 0.6 the ray passes outside the half width of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastCases,
    ::testing::Values(
        RayCase{"traffic", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::kTraffic, "Near", 4.5f},
        RayCase{"traffic short", {0, 0, 0}, {0, 0, 1}, 10, LayerMask::kTraffic, "Near", 4.5f},
        RayCase{"unnormalised", {0, 0, 0}, {0, 0, 7}, 100, LayerMask::kTraffic, "Near", 4.5f},
        RayCase{"just long enough", {0, 0, 0}, {0, 0, 1}, 4.6f, LayerMask::kTraffic, "Near", 4.5f},
        RayCase{"too short", {0, 0, 0}, {0, 0, 1}, 4.4f, LayerMask::kTraffic, "", 0},
        RayCase{"default layer", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(Layers::Default), "Other", 2.5f},
        RayCase{"every layer", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything, "Other", 2.5f},
        RayCase{"empty layer", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(7), "", 0},
        RayCase{"nothing behind", {0, 0, 0}, {0, 0, -1}, 100, LayerMask::kEverything, "", 0},
        RayCase{"passes beside", {0.6f, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything, "", 0},
        RayCase{"starts inside", {0, 0, 5}, {0, 0, 1}, 100, LayerMask::kTraffic, "Far", 4.5f},
        RayCase{"starts inside short", {0, 0, 5}, {0, 0, 1}, 10, LayerMask::kTraffic, "Far", 4.5f},
        RayCase{"from beyond", {0, 0, 20}, {0, 0, -1}, 100, LayerMask::kTraffic, "Far", 9.5f},
        RayCase{"zero length", {0, 0, 0}, {0, 0, 1}, 0, LayerMask::kEverything, "", 0},
        RayCase{"zero direction", {0, 0, 0}, {0, 0, 0}, 100, LayerMask::kEverything, "", 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "too short" becomes
        // "too_short". Labels must still differ after this replacement. The cast keeps isalnum
        // defined for negative char values.
        std::string n = info.param.label;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_P(RaycastCases, ABundleAroundTheRayAnswersTheSame) {
    // A bundle whose box holds the ray tests only the box's colliders; one whose box the ray
    // leaves casts it as usual: either way the answer is the plain ray's.
    const RayCase& c = GetParam();
    // Only the box is cut at 30 units; the casts below keep the full length. Rows of length 100
    // therefore leave the box even with the positive pad, while rows of length 10 or less stay
    // within it.
    Vec3 end = c.origin + c.direction.Normalized() * std::min(c.length, 30.0f);
    // The positive pad makes the box slightly larger than the ray. The negative one shrinks it by
    // half a unit per side, which for a ray along z turns x into lo 0.5 and hi -0.5, a box that
    // cannot hold the ray.
    for (float pad : {0.01f, -0.5f}) {
        Vec3 lo{std::min(c.origin.x, end.x), std::min(c.origin.y, end.y), std::min(c.origin.z, end.z)};
        Vec3 hi{std::max(c.origin.x, end.x), std::max(c.origin.y, end.y), std::max(c.origin.z, end.z)};
        engine::RayBundle bundle(lo - Vec3{pad, pad, pad}, hi + Vec3{pad, pad, pad}, c.mask);
        RaycastHit plain, bundled;
        bool found = Physics::Raycast(c.origin, c.direction, c.length, c.mask, plain);
        // The bundle is held to the plain ray's answer, not to the table, so misses are compared
        // too. The fields are compared only when both found something.
        ASSERT_EQ(bundle.Raycast(c.origin, c.direction, c.length, bundled), found) << "pad " << pad;
        if (!found) continue;
        EXPECT_EQ(bundled.collider, plain.collider);
        EXPECT_NEAR(bundled.distance, plain.distance, 1e-5f);
        EXPECT_NEAR(Distance(bundled.normal, plain.normal), 0, 1e-5f);
    }
}

TEST_F(RaycastTest, HitNamesTheColliderAndTheFaceNormal) {
    RaycastHit hit;
    // Coming from z 20 the ray meets the rear face of "Far", so the normal points back along +z,
    // against the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, 100, LayerMask::kTraffic, hit));
    EXPECT_EQ(hit.collider, engine::World::Current().Find("Far")->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(hit.transform, hit.gameObject->transform());
    // MakeBox adds no Rigidbody by default, so a hit on such a box carries a null one.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(Distance(hit.normal, {0, 0, 1}), 0, 1e-4f);
    // A second ray from above meets the top face of the same box, which shows that the normal
    // depends on the face and not just on the box.
    ASSERT_TRUE(Physics::Raycast({0, 3, 10}, {0, -1, 0}, 100, LayerMask::kTraffic, hit));
    EXPECT_NEAR(Distance(hit.normal, {0, 1, 0}), 0, 1e-4f);
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    std::vector<std::string> names;
    std::vector<float> distances;
    for (auto& h : Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything)) {
        names.push_back(h.gameObject->name);
        distances.push_back(h.distance);
    }
    // Comparing the whole list checks order and count at once: the disabled and inactive boxes
    // must be absent although the mask admits every layer.
    EXPECT_EQ(names, (std::vector<std::string>{"Other", "Near", "Far"}));
    // This has to be an ASSERT, since the next line reads index 2 and would run past the end of a
    // shorter list.
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[2], 9.5f, 1e-4f);
}

TEST_F(RaycastTest, FollowsMovedDestroyedAndReenabledColliders) {
    auto& world = engine::World::Current();
    // With "Near" moved behind it, "Far" at 10 becomes the nearest traffic box.
    world.Find("Near")->transform()->set_position({0, 0, 30});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kTraffic, hit));
    EXPECT_EQ(hit.gameObject->name, "Far");

    // Once "Far" is gone the ray must carry on to "Near" at its new place, whose front face at
    // 29.5 is still within the length of 100.
    world.Destroy(world.Find("Far"));
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kTraffic, hit));
    EXPECT_EQ(hit.gameObject->name, "Near");

    // No Step follows, so the very next ray has to see the reactivated box. Its front face is at 4
    // - 0.5 = 3.5.
    world.FindIncludingInactive("Inactive")->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kTraffic, hit));
    EXPECT_EQ(hit.gameObject->name, "Inactive");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST_F(RaycastTest, TriggersAreHitUnlessQueriesSkipThem) {
    // The trigger spans z 0.5 to 1.5, in front of everything else. It is also cast against without
    // a Step after being made.
    MakeBox("Zone", {0, 0, 1}, {1, 1, 1}, Layers::Default, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.gameObject->name, "Zone");
    // With triggers skipped, the ray passes through the zone to the next solid box. TearDown puts
    // the setting back.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.gameObject->name, "Other");
}

TEST_F(PhysicsTest, BoxFollowsCentreScaleRotationAndParent) {
    // Under a parent turned 90 degrees about y, the box's local x runs along world -z and its
    // local z along world x: the centre (0, 0, 1) lands 1 beyond the parent along x, and the
    // x scale of 4 spans world z.
    engine::GameObject* parent = engine::World::Current().CreateObject("Parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_eulerAngles({0, 90, 0});
    engine::GameObject* box = MakeBox("Box", {}, {1, 1, 1}, Layers::Traffic);
    // Passing false keeps the local placement instead of the world one, so the box, made at the
    // origin, now sits at the parent's position.
    box->transform()->SetParent(parent->transform(), false);
    box->transform()->localScale = {4, 1, 1};
    box->GetComponent<engine::BoxCollider>()->center = {0, 0, 1};
    Step();

    engine::Bounds b = box->GetComponent<engine::BoxCollider>()->bounds();
    EXPECT_NEAR(Distance(b.center, {11, 0, 0}), 0, 1e-4f);
    EXPECT_NEAR(Distance(b.size(), {1, 1, 4}), 0, 1e-4f);

    RaycastHit hit;
    // The box is 1 thick along world x around 11, so its face is at 11 - 0.5 = 10.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kTraffic, hit));
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
    EXPECT_NEAR(Distance(hit.normal, {-1, 0, 0}), 0, 1e-4f);
    // The scaled box spans z -2 to 2, so the upward ray at -1.9 meets it and the one at -2.1
    // passes. An unrotated box would span only one unit of z and fail the first check.
    EXPECT_TRUE(Physics::Raycast({11, -5, -1.9f}, {0, 1, 0}, 100, LayerMask::kEverything));
    EXPECT_FALSE(Physics::Raycast({11, -5, -2.1f}, {0, 1, 0}, 100, LayerMask::kEverything));
}

TEST_F(RaycastTest, ConsoleCommandAnswersHitAndMiss) {
    using engine::Console;
    // The arguments are origin, direction, length and an optional mask. Mask 8 must pick the
    // traffic layer, as the nearer "Other" is not reported; without a mask "Other" is, and 0x8
    // means the same as 8.
    engine::json hit = Console::Execute("raycast 0 0 0 0 0 1 100 8");
    EXPECT_EQ(hit["ok"], true);
    EXPECT_EQ(hit["hit"], true);
    EXPECT_EQ(hit["path"], "Near");
    EXPECT_NEAR(hit["distance"].get<double>(), 4.5, 1e-4);

    EXPECT_EQ(Console::Execute("raycast 0 0 0 0 0 1 100")["path"], "Other");
    EXPECT_EQ(Console::Execute("raycast 0 0 0 0 0 1 100 0x8")["path"], "Near");
    // A length of 4 ends before the face at 4.5. A miss is a successful answer: ok stays true, hit
    // is false and there is no path, so callers must check hit before reading it.
    engine::json miss = Console::Execute("raycast 0 0 0 0 0 1 4 8");
    EXPECT_EQ(miss["ok"], true);
    EXPECT_EQ(miss["hit"], false);
    EXPECT_FALSE(miss.contains("path"));

    // In turn: no length, a coordinate that is not a number, a zero direction, a negative length,
    // a mask that is not a number, and one argument too many. Each must be refused with a message
    // rather than answered as a miss.
    for (const char* bad :
         {"raycast 0 0 0 0 0 1", "raycast 0 0 zero 0 0 1 10", "raycast 0 0 0 0 0 0 10",
          "raycast 0 0 0 0 0 1 -1", "raycast 0 0 0 0 0 1 10 eight", "raycast 0 0 0 0 0 1 10 8 9"}) {
        engine::json answer = Console::Execute(bad);
        EXPECT_EQ(answer["ok"], false) << bad;
        EXPECT_FALSE(answer["error"].get<std::string>().empty()) << bad;
    }
}

}  // namespace
}  // namespace physicstest

// The crossroad's geometry: which trigger a lane crossing gets, where each arrow leads, the
// two-turn arrows that need room between their turns, and the roulette picture of every
// crossroad.
#include <gtest/gtest.h>

#include <set>

#include "crossroad/CrossroadGeometry.h"
#include "crossroad/CrossroadPicture.h"
#include "platform/paths.h"
#include "platform/render/textures.h"

namespace crossroadtest {
namespace {

using crossroad::Turn;

// Only the axis, median and arm names are set; every other field keeps its CrossroadStreet
// default, so a test that needs a shortened street changes the returned copy.
CrossroadStreet GeometryStreet(const std::string& axis, float median, const std::string& fromArm,
                               const std::string& toArm) {
    CrossroadStreet s;
    s.axis = axis;
    s.median = median;
    s.fromArm = fromArm;
    s.toArm = toArm;
    return s;
}

TEST(CrossroadGeometry, ATurnTriggerIsNamedByTheWayAnAlongZCarTurnsIntoTheCrossingLane) {
    crossroad::Geometry g({GeometryStreet("z", 0, "S", "N"), GeometryStreet("x", 0, "W", "E")}, 2);
    // North-bound x = 2, south-bound x = -2; east-bound z = -2, west-bound z = 2.
    struct Case {
        // Each pair is where two lanes cross, seen from the car driving along z. A north-bound car
        // at x = 2 meets the east-bound lane at z = -2, on its right, then the west-bound lane at
        // z = 2, on its left. For a south-bound car at x = -2 the sides swap, so z = 2 is its
        // right turn.
        float x, z;
        const char* name;
    } cases[] = {{2, -2, "RightTurn"}, {2, 2, "LeftTurn"}, {-2, 2, "RightTurn"}, {-2, -2, "LeftTurn"}};
    // Two lanes along z cross two along x. With exactly four triggers and four distinct centres
    // found below, none can be extra or doubled.
    ASSERT_EQ(g.triggers().size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z));
        auto it = std::find_if(g.triggers().begin(), g.triggers().end(), [&](const crossroad::TurnTrigger& t) {
            return std::fabs(t.centre.x - c.x) < 1e-4f && std::fabs(t.centre.z - c.z) < 1e-4f;
        });
        // Stops the test here, since the end iterator must not be dereferenced below.
        ASSERT_NE(it, g.triggers().end());
        EXPECT_EQ(it->name, c.name);
        EXPECT_EQ(it->size, 2);
    }
}

TEST(CrossroadGeometry, EachArrowLeavesByItsArm) {
    crossroad::Geometry plain({GeometryStreet("z", 0, "S", "N"), GeometryStreet("x", 0, "W", "E")}, 2);
    crossroad::Geometry wide({GeometryStreet("z", 4, "S", "N"), GeometryStreet("x", 4, "W", "E")}, 2);
    struct Case {
        const crossroad::Geometry* g;
        const char* arm;
        // Two lefts reverse the heading: in from the south going north, then west, then south, so
        // the car leaves by the arm it came from. Two rights are refused even with a median: the
        // south-bound lane lies west of the north-bound one, behind a car that has just turned
        // east.
        Turn turn;
        bool valid;
        const char* exit;
    } cases[] = {
        {&plain, "S", Turn::straight, true, "N"},  {&plain, "S", Turn::left, true, "W"},
        {&plain, "S", Turn::right, true, "E"},     {&plain, "E", Turn::left, true, "S"},
        {&plain, "E", Turn::right, true, "N"},     {&plain, "W", Turn::straight, true, "E"},
        // Lanes 4 apart leave no room for a car between two turns; a median does.
        {&plain, "S", Turn::doubleLeft, false, ""}, {&wide, "S", Turn::doubleLeft, true, "S"},
        {&wide, "N", Turn::doubleLeft, true, "N"},  {&wide, "S", Turn::doubleRight, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arm) + " " + crossroad::TurnName(c.turn));
        const crossroad::Entry* e = c.g->FindEntry(c.arm, 1);
        ASSERT_NE(e, nullptr);
        crossroad::Route r = c.g->Trace(*e, c.turn);
        EXPECT_EQ(r.valid, c.valid) << r.fault;
        // A refused route has no exit to compare; its row's exit is only a filler.
        if (c.valid) {
            EXPECT_EQ(r.exitArm, c.exit);
        }
    }
}

TEST(CrossroadGeometry, AStreetEndingInAJunctionHasNoArmThere) {
    CrossroadStreet side = GeometryStreet("x", 0, "", "E");
    // The street stops at x = -4 instead of running on west, and its arm on that side has no name.
    side.from = -4;
    crossroad::Geometry t({GeometryStreet("z", 0, "S", "N"), side}, 2);
    EXPECT_TRUE(t.EntriesOf("W").empty());
    EXPECT_EQ(t.EntriesOf("E").size(), 1u);
    // From the north, a right turn would head west into the street's end.
    EXPECT_FALSE(t.Trace(*t.FindEntry("N", 1), Turn::right).valid);
    // A car from the north heads south, so its left is east, the arm that still exists.
    EXPECT_EQ(t.Trace(*t.FindEntry("N", 1), Turn::left).exitArm, "E");
}

TEST(CrossroadPictures, EveryCrossroadOfTheTableHasAPictureDrawnFromItsLayout) {
    engine::Paths::SetContent(ROADWATCH_CONTENT_DIR);
    for (int n = 1; n <= 22; ++n) {
        const std::string scene = "CrossRoad" + std::to_string(n);
        SCOPED_TRACE(scene);
        ASSERT_TRUE(CrossroadPicture::Declare(scene));
        const engine::TextureImage* picture = engine::Textures::Find("Roads/" + scene);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, CrossroadPicture::kWidth);
        std::set<uint32_t> colours;
        // Samples every 37th pixel at four bytes each; the i + 3 bound keeps the whole pixel
        // inside the buffer.
        for (size_t i = 0; i + 3 < picture->rgba.size(); i += 4 * 37)
            colours.insert(picture->rgba[i] << 16 | picture->rgba[i + 1] << 8 | picture->rgba[i + 2]);
        EXPECT_GT(colours.size(), 5u) << "a flat picture";
        engine::Textures::Remove("Roads/" + scene);
    }
    EXPECT_FALSE(CrossroadPicture::Declare("Road1"));  // a patrol road is not a crossroad
    // The content folder is shared static state that would otherwise outlive this test.
    engine::Paths::SetContent("");
}

}  // namespace
}  // namespace crossroadtest

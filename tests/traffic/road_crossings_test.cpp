// The shipped patrol roads: which have a crossing with lights and a switch box, and the
// pedestrians' waypoints every road's layout generates along its pavements.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "tests/traffic/traffic_fixture.h"
#include "traffic/RoadLayout.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/lights/TrafficLigthSwitcher.h"
#include "traffic/pedestrians/NavPoint.h"

namespace traffictest {
namespace {

using RoadCrossings = TrafficTest;

TEST_F(RoadCrossings, ThreeRoadsHaveACrossingWithLightsAndEveryRoadHasWaypointsOnBothPavements) {
    struct Case {
        const char* scene;
        bool lights;
    } cases[] = {{"Road1", true},  {"Road2", true},  {"Road3", false},
                 {"Road4", true},  {"Road5", false}, {"Road6", false}};
    // Loads each scene into a fresh world and compares its lights, stop lines, switch boxes and
    // waypoints with the table, so a road that gains or loses its crossing must be changed here
    // too.
    for (const Case& c : cases) {
        Load(c.scene);
        auto& world = World::Current();
        auto* road = world.FindObjectOfType<RoadLayout>();
        ASSERT_NE(road, nullptr) << c.scene;
        auto heads = world.FindObjectsOfType<TrafficLightController>();
        auto lines = world.FindObjectsOfType<TrafficLightStopLineController>();
        auto boxes = world.FindObjectsOfType<TrafficLigthSwitcher>();
        EXPECT_EQ(heads.size(), c.lights ? 2u : 0u) << c.scene;
        // One stop line for each head, and none on a road without lights.
        EXPECT_EQ(lines.size(), heads.size()) << c.scene;
        EXPECT_EQ(boxes.size(), c.lights ? 1u : 0u) << c.scene;
        for (auto* line : lines) {
            ASSERT_TRUE(line->trafficLightController) << c.scene;
            EXPECT_EQ(line->gameObject()->tag, "Traffic Light");
        }
        for (auto* box : boxes) EXPECT_EQ(box->gameObject()->tag, "Traffic Light Switcher");
        // A head serves the pavement nearest it.
        std::set<int> servedSides;
        for (auto* head : heads) servedSides.insert(head->side);
        if (c.lights) {
            // With two heads, this set can only come out as {1, 2} if each pavement has a head of
            // its own.
            EXPECT_EQ(servedSides, (std::set<int>{1, 2})) << c.scene;
        }

        // Counted by side. A missing key reads as 0, so a side without any such point still gets
        // compared below, and the bool flags add up as 0 or 1.
        std::map<int, int> spawners, crossings;
        for (NavPoint* point : world.FindObjectsOfType<NavPoint>()) {
            EXPECT_EQ(point->gameObject()->tag, "NavPoint");
            float x = point->transform()->position().x;
            // Every waypoint lies beyond the carriageway, on the side it belongs to.
            EXPECT_TRUE(point->side == 1 ? x > road->RightEdge() : x < road->LeftEdge())
                << c.scene << ": waypoint at x " << x << " on side " << point->side;
            spawners[point->side] += point->spawner;
            crossings[point->side] += point->crossroadsPoint;
            // A spawning point without templates makes nobody, so an empty list would leave that
            // end of the pavement deserted.
            if (point->spawner) {
                EXPECT_FALSE(point->pedestrians.empty());
            }
        }
        for (int side : {1, 2}) {
            EXPECT_EQ(spawners[side], 2) << c.scene << " side " << side << ": a spawning point at each end";
            EXPECT_EQ(crossings[side], c.lights ? 1 : 0) << c.scene << " side " << side;
        }
        // Clears the world before the next scene, or its objects would be counted along with this
        // one's. SetUp comes last because googletest runs TearDown again after the body.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace traffictest

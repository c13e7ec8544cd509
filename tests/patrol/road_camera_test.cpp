// The patrol roads' cameras: on a 1 : 2 portrait screen, small or large, the standing patrol car
// is seen whole on every road, clear of the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/screen.h"
#include "tests/patrol/patrol_fixture.h"

namespace patroltest {
namespace {

using RoadCamera = PatrolTest;

// Projects the bounding box of each drawn part of the patrol car into the viewport, collects the
// extremes in lo and hi, and checks those against margins given as fractions of the screen. Both
// sizes have the same shape, so the same margins serve for both.
TEST_F(RoadCamera, EveryRoadShowsTheWholePatrolCarOnAPortraitScreen) {
    struct Screen {
        int width, height;
    } screens[] = {{540, 1080}, {1080, 2160}};
    for (const Screen& screen : screens) {
        for (int road = 1; road <= 6; ++road) {
            const std::string scene = "Road" + std::to_string(road);
            SCOPED_TRACE(scene + " on " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
            // Set before the load, so the scene starts at this size.
            engine::Screen::SetSize(screen.width, screen.height);
            Load(scene);
            Run(2.0f / 60);
            GameObject* patrol = World::Current().FindWithTag("Police Car");
            ASSERT_NE(patrol, nullptr);
            Camera* camera = Camera::main();
            ASSERT_NE(camera, nullptr);
            // The car's body, lamps and light bar as drawn, seen through the road's camera.
            Vec3 lo = Vec3::One() * std::numeric_limits<float>::max(), hi = lo * -1.0f;
            for (MeshRenderer* part : patrol->GetComponentsInChildren<MeshRenderer>()) {
                const Bounds box = part->bounds();
                for (int corner = 0; corner < 8; ++corner) {
                    // Each bit of corner picks min or max on one axis: corner 5, binary 101, is
                    // max x, min y, max z.
                    Vec3 p{corner & 1 ? box.max().x : box.min().x, corner & 2 ? box.max().y : box.min().y,
                           corner & 4 ? box.max().z : box.min().z};
                    // The box encloses the mesh, so if its corners fit on the screen the drawn
                    // part does too.
                    Vec3 v = camera->WorldToViewportPoint(p);
                    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
                }
            }
            // Matters for the checks below as well, since x and y of a point behind the camera say
            // nothing about where it is seen.
            EXPECT_GT(lo.z, 0) << "in front of the camera";
            // On the 540-wide screen 0.02 is about 11 pixels, on the 1080-wide one about 22.
            EXPECT_GE(lo.x, 0.02f);
            EXPECT_LE(hi.x, 0.98f) << "the car's right side is on the screen";
            EXPECT_GE(lo.y, 0.02f);
            EXPECT_LE(hi.y, 0.85f) << "below the top bar";
            // Each road gets a fresh fixture. Ending on SetUp keeps the pairs balanced, because
            // the framework calls TearDown once more after the test.
            TearDown();
            SetUp();
        }
    }
    // The screen size is static and would otherwise carry over into later tests.
    engine::Screen::SetSize(540, 1080);
}

}  // namespace
}  // namespace patroltest

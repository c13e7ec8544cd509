// The ground grid of point lights the lit shader reads: every point a light reaches finds the
// light in its cell (else the picture would lose light), and lights far from a cell stay out of
// it (else the grid saves nothing).
#include "platform/sdl/light_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using engine::Vec3;
using engine::sdl::LightGrid;

TEST(LightGrid, EveryPointALightReachesFindsItInItsCell) {
    // Lamps every 20 units along a road, head lamps between them, and a light far off the road
    // that stretches the grid so that its cells grow beyond the smallest size.
    std::vector<LightGrid::Sphere> lights;
    for (int i = 0; i < 12; ++i) lights.push_back({{-5.3f, 5.0f, -100.0f + 20.0f * static_cast<float>(i)}, 15});
    for (int i = 0; i < 3; ++i) lights.push_back({{2.0f, 1.0f, -37.5f + 31.0f * static_cast<float>(i)}, 8});
    lights.push_back({{190.0f, 0.5f, 300.0f}, 0.7f});
    LightGrid grid;
    grid.Build(lights);
    EXPECT_GT(grid.cell(), LightGrid::kMinCell);
    EXPECT_LE(grid.columns(), LightGrid::kMaxCells);
    EXPECT_LE(grid.rows(), LightGrid::kMaxCells);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (size_t i = 0; i < lights.size(); ++i) {
        const auto& l = lights[i];
        for (int n = 0; n < 4000; ++n) {
            // Points all through the sphere, many of them right at its edge.
            Vec3 d{unit(random), unit(random), unit(random)};
            float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (length < 1e-3f) continue;
            float r = l.radius * (n % 2 == 0 ? 0.9999f : std::fabs(unit(random)));
            Vec3 p{l.centre.x + d.x / length * r, l.centre.y + d.y / length * r, l.centre.z + d.z / length * r};
            ASSERT_TRUE(grid.MaskAt(p) & (1u << i)) << "light " << i << " at " << p.x << ", " << p.z;
        }
    }
}

TEST(LightGrid, LeavesOutLightsFarFromACell) {
    std::vector<LightGrid::Sphere> lights;
    for (int i = 0; i < 16; ++i) lights.push_back({{-5.0f, 5.0f, 20.0f * static_cast<float>(i)}, 12});
    LightGrid grid;
    grid.Build(lights);
    struct Case {
        Vec3 point;
        std::uint32_t mask;
    } cases[] = {
        {{-5, 0, 0}, 0x1u},          // under the first lamp: it alone (the next is 20 away)
        {{-5, 0, 10}, 0x3u},         // half-way between two lamps: both
        {{-5, 0, 300}, 0x8000u},     // under the last
        {{6.9f, 0, 100}, 0x20u},     // 11.9 to the side of lamp 5
        // A cell's width beyond its reach: the whole cell is out of it.
        {{7.0f + grid.cell() * 1.01f, 0, 100}, 0x0u},
        {{-5, 0, -30}, 0x0u},        // before the first lamp's reach
        {{1000, 0, 1000}, 0x0u},     // far outside the grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.MaskAt(c.point), c.mask) << c.point.x << ", " << c.point.z;
}

TEST(LightGrid, WithoutLightsNoCellHasAny) {
    LightGrid grid;
    grid.Build({});
    EXPECT_EQ(grid.masks().size(), 1u);
    EXPECT_EQ(grid.MaskAt({0, 0, 0}), 0u);
    // A light with no reach, or with a broken position, reaches nothing and breaks nothing.
    grid.Build({{{0, 0, 0}, 0}, {{NAN, 0, 0}, 5}, {{3, 0, 3}, 2}});
    EXPECT_EQ(grid.MaskAt({0, 0, 0}), 0u);
    EXPECT_EQ(grid.MaskAt({3, 0, 3}), 0x4u);
}

TEST(LightGrid, TakesAtMostThirtyTwoLights) {
    std::vector<LightGrid::Sphere> lights(40, {{0, 0, 0}, 5});
    LightGrid grid;
    grid.Build(lights);
    EXPECT_EQ(grid.MaskAt({0, 0, 0}), 0xFFFFFFFFu);
}

}  // namespace

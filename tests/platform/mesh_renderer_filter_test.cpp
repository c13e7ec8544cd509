// A mesh renderer finds its object's mesh filter once and keeps it while it lives: a destroyed
// filter is let go, one added later is found, and an object without one reads none.
#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

using engine::MeshFilter;
using engine::MeshRenderer;
using engine::World;

class MeshRendererFilterTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

TEST_F(MeshRendererFilterTest, FollowsTheFilterItsObjectHasNow) {
    engine::GameObject* o = World::Current().CreateObject("Thing");
    auto* renderer = o->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->filter(), nullptr);
    EXPECT_EQ(renderer->filter(), nullptr);  // asked again with nothing changed

    auto* first = o->AddComponent<MeshFilter>();
    first->primitive = "box";
    EXPECT_EQ(renderer->filter(), first);
    EXPECT_EQ(renderer->bounds().extents.x, 0.5f);

    World::Current().DestroyImmediate(first);
    EXPECT_EQ(renderer->filter(), nullptr);
    EXPECT_EQ(renderer->bounds().extents.x, 0.0f);

    auto* second = o->AddComponent<MeshFilter>();
    second->primitive = "box";
    second->size = {4, 1, 1};
    EXPECT_EQ(renderer->filter(), second);
    EXPECT_EQ(renderer->bounds().extents.x, 2.0f);
}

}  // namespace

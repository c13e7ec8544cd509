// What a transform and a mesh renderer keep between frames (the world matrix, the model and
// normal matrices, the world box) follows every change that moves the object or replaces its
// mesh: after each change the kept values equal ones worked out afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/object.h"
#include "platform/render/matrix4x4.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

using namespace engine;

class RenderPlacementTest : public ::testing::Test {
protected:
    // Builds the chain Root, Middle, Leaf with Other standing apart. The test below also calls
    // this by hand before each case; the reset discards the previous objects, and every member
    // pointer is set anew.
    void SetUp() override {
        World::Reset();
        root_ = World::Current().CreateObject("Root");
        middle_ = World::Current().CreateObject("Middle");
        leaf_ = World::Current().CreateObject("Leaf");
        other_ = World::Current().CreateObject("Other");
        middle_->transform()->SetParent(root_->transform(), false);
        leaf_->transform()->SetParent(middle_->transform(), false);
        root_->transform()->localPosition = {1, 2, 3};
        // The turned parent and the uneven scale and mesh size make a wrong multiplication order
        // or swapped axes show up in the result.
        middle_->transform()->localRotation = Quat::Euler(0, 40, 10);
        leaf_->transform()->localPosition = {0.5f, 0, -1};
        leaf_->transform()->localScale = {1, 2, 1};
        other_->transform()->localPosition = {-4, 0, 2};
        filter_ = leaf_->AddComponent<MeshFilter>();
        filter_->primitive = "box";
        filter_->size = {2, 1, 3};
        renderer_ = leaf_->AddComponent<MeshRenderer>();
    }
    void TearDown() override { World::Reset(); }

    // The placement as the renderer asks for it in a frame: a new check each time.
    const MeshRenderer::Placement& Placed() {
        // drawnMesh fills in `scale`, so it has to run before PlaceMesh uses it. The fresh check
        // number makes the transforms compare their fields again; with a reused one, a change made
        // since would go unnoticed.
        Vec3 scale;
        const auto& mesh = filter_->drawnMesh(scale);
        return renderer_->PlaceMesh(*mesh, scale, Transform::NewWorldCheck());
    }

    GameObject *root_ = nullptr, *middle_ = nullptr, *leaf_ = nullptr, *other_ = nullptr;
    MeshFilter* filter_ = nullptr;
    MeshRenderer* renderer_ = nullptr;
};

// The box around the eight corners of the mesh's own box, each placed by `model`.
Bounds FreshWorldBox(const Matrix4x4& model, const Bounds& local) {
    // Starts inside out, so the first corner replaces both ends.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 e = local.extents;
        // The three low bits of `corner` choose the sign on x, y and z: corner 5 (binary 101) is
        // +x, -y, +z. All eight are needed because after a rotation any of them may be the
        // outermost.
        Vec3 p =
            local.center + Vec3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z};
        Vec3 w = model.MultiplyPoint3x4(p);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

// Naming the change and the element in the message tells which case of the table failed, as all of
// them run in one test.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, const std::string& what) {
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << what << ", element " << i;
}

TEST_F(RenderPlacementTest, AfterEachChangeTheKeptPlacementEqualsAFreshOne) {
    // `apply` makes one change to the freshly built scene. The lambdas reach the objects through
    // the fixture's members when they are called, so they act on the scene of the latest SetUp
    // although the table is built before the loop.
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"the object moved",
         [&] {
             leaf_->transform()->localPosition = {2, 1, 0};
         }},
        {"the object turned", [&] { leaf_->transform()->localRotation = Quat::Euler(30, 0, 0); }},
        {"the object grew",
         [&] {
             leaf_->transform()->localScale = {3, 1, 1};
         }},
        {"its parent turned", [&] { middle_->transform()->localRotation = Quat::Euler(0, -70, 0); }},
        {"its grandparent moved",
         [&] {
             root_->transform()->set_position({-5, 0, 9});
         }},
        {"its grandparent was scaled",
         [&] {
             root_->transform()->localScale = {2, 0.5f, 1};
         }},
        {"it went under another parent", [&] { leaf_->transform()->SetParent(other_->transform(), false); }},
        {"it was taken out to the top", [&] { leaf_->transform()->SetParent(nullptr, false); }},
        {"the filter's size changed",
         [&] {
             filter_->size = {1, 4, 1};
         }},
        {"the filter's shape changed", [&] { filter_->primitive = "icosahedron"; }},
        {"the filter was given its own mesh", [&] { filter_->set_mesh(Mesh::Prism(2, 3, 6)); }},
        {"its own mesh's box changed in place",
         [&] {
             auto mesh = Mesh::Prism(1, 1, 6);
             filter_->set_mesh(mesh);
             // Makes the renderer keep a placement for this very mesh first. The vertices then
             // change while the mesh object stays the same, so a renderer that compared only the
             // pointer would go on using the old box.
             Placed();
             for (Vec3& v : mesh->vertices) v = v * 3.0f + Vec3{0, 1, 0};
             // The world box is worked out from the mesh's bounds, not from its vertices, so the
             // edit has to be carried over to them.
             mesh->RecalculateBounds();
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        Placed();  // kept from a frame before the change
        c.apply();
        // Taken as a copy, so the comparisons below do not depend on what the renderer holds
        // later.
        const MeshRenderer::Placement kept = Placed();
        Vec3 scale;
        const auto& mesh = filter_->drawnMesh(scale);
        // The expected matrix is built from the transform chain alone, with the filter's scale
        // applied on the axes, without using any kept value.
        const Matrix4x4 model = Matrix4x4::LocalToWorld(*leaf_->transform()).WithAxesScaled(scale);
        // The transform's own kept matrix is checked apart from the renderer's, which tells the
        // two caches apart when a case fails.
        ExpectNear(leaf_->transform()->localToWorldMatrix(), Matrix4x4::LocalToWorld(*leaf_->transform()),
                   c.change);
        ExpectNear(kept.model, model, c.change);
        const auto normal = model.NormalMatrix();
        for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(kept.normal[i], normal[i], 1e-4f) << c.change;
        const Bounds box = FreshWorldBox(model, mesh->bounds);
        // Compares the lowest and the highest corner, with a wider tolerance than the matrices.
        for (auto [keptCorner, freshCorner] :
             {std::pair{kept.bounds.min(), box.min()}, std::pair{kept.bounds.max(), box.max()}}) {
            EXPECT_NEAR(keptCorner.x, freshCorner.x, 1e-3f) << c.change;
            EXPECT_NEAR(keptCorner.y, freshCorner.y, 1e-3f) << c.change;
            EXPECT_NEAR(keptCorner.z, freshCorner.z, 1e-3f) << c.change;
        }
    }
}

TEST_F(RenderPlacementTest, TheWorldStampChangesExactlyWhenTheMatrixMay) {
    Transform* leaf = leaf_->transform();
    const std::uint64_t first = leaf->worldStamp();
    // A stamp that has been worked out is not 0, so 0 cannot be mistaken for one.
    EXPECT_NE(first, 0u);
    EXPECT_EQ(leaf->worldStamp(), first);  // nothing moved
    leaf->localPosition = leaf->localPosition;
    EXPECT_EQ(leaf->worldStamp(), first);  // the same value written again
    // Writes a plain field of the grandparent, with no call that could notify the leaf. The leaf's
    // stamp must still change, so asking for it has to take the ancestors into account.
    root_->transform()->localPosition.x += 1;
    const std::uint64_t moved = leaf->worldStamp();
    EXPECT_NE(moved, first);
    EXPECT_NE(moved, root_->transform()->worldStamp());  // unique across transforms

    // Within one check the fields are compared once: a move in between shows at the next.
    const std::uint64_t check = Transform::NewWorldCheck();
    EXPECT_EQ(leaf->worldStamp(check), moved);
    // The move is deliberately missed under the old check number. Code that moves objects and then
    // needs current matrices must therefore take a new check first.
    middle_->transform()->localScale = {2, 2, 2};
    EXPECT_EQ(leaf->worldStamp(check), moved);
    EXPECT_NE(leaf->worldStamp(Transform::NewWorldCheck()), moved);
}

}  // namespace

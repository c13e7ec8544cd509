// Short rays and ray bundles (the traffic's look-ahead) find their colliders through a box query
// of their own; a long ray walks the broadphase along the ray. On a scatter of turned boxes of
// every length (kerbs longer than any car, boxes turned across the road), on several layers,
// both ways must give the same answers, also after boxes moved, joined or left.
#include <gtest/gtest.h>

#include <random>

#include "physics_fixture.h"

using engine::LayerMask;
using engine::Layers;
using engine::Physics;
using engine::Quat;
using engine::RaycastHit;
using engine::Vec3;

namespace physicstest {
namespace {

class ShortRayTest : public PhysicsTest {
protected:
    void Scatter(int count) {
        std::uniform_real_distribution<float> x(-12, 12), z(-60, 60), size(0.3f, 5), turn(0, 360);
        for (int i = 0; i < count; ++i) {
            Vec3 s{size(rng_), size(rng_), size(rng_)};
            if (i % 7 == 0) s.z = 40 + size(rng_) * 10;  // a kerb
            int layer = i % 3 == 0 ? Layers::Default : Layers::Traffic;
            engine::GameObject* o = MakeBox("Box" + std::to_string(boxes_.size()), {x(rng_), size(rng_) - 2, z(rng_)}, s, layer);
            o->transform()->set_rotation(Quat::Euler(i % 5 == 0 ? turn(rng_) : 0, turn(rng_), 0));
            boxes_.push_back(o);
        }
    }
    void Shuffle() {
        std::uniform_real_distribution<float> step(-6, 6), turn(-40, 40);
        for (engine::GameObject* o : boxes_) {
            Vec3 p = o->transform()->position();
            o->transform()->set_position({p.x + step(rng_), p.y, p.z + step(rng_) * 3});
            o->transform()->set_rotation(o->transform()->rotation() * Quat::Euler(0, turn(rng_), 0));
        }
    }
    // Seeded short rays, each compared with a long ray along the same line cut at its length and
    // with a bundle around it; counts in `hits` the rays that met something.
    void CompareRays(int count, int& hits) {
        std::uniform_real_distribution<float> x(-14, 14), y(-2, 3), z(-70, 70), d(-1, 1), length(0.5f, 30);
        for (int i = 0; i < count; ++i) {
            Vec3 origin{x(rng_), y(rng_), z(rng_)};
            Vec3 dir{d(rng_), d(rng_) * 0.3f, d(rng_)};
            if (dir.SqrLength() < 1e-4f) continue;
            float len = length(rng_);
            for (int mask : {LayerMask::kTraffic, LayerMask::kEverything}) {
                RaycastHit shortHit, longHit, bundleHit;
                bool shortFound = Physics::Raycast(origin, dir, len, mask, shortHit);
                bool longFound = Physics::Raycast(origin, dir, 1000, mask, longHit);
                // A hit just at the short ray's end may fall either side of it by rounding.
                if (longFound && std::fabs(longHit.distance - len) < 1e-3f) continue;
                bool expected = longFound && longHit.distance <= len;
                ASSERT_EQ(shortFound, expected) << "ray " << i << " mask " << mask;
                Vec3 end = origin + dir.Normalized() * len;
                Vec3 pad{0.01f, 0.01f, 0.01f};
                engine::RayBundle bundle(Vec3{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)} - pad,
                                         Vec3{std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)} + pad,
                                         mask);
                ASSERT_EQ(bundle.Raycast(origin, dir, len, bundleHit), expected) << "bundled ray " << i;
                if (!expected) continue;
                ++hits;
                EXPECT_EQ(shortHit.collider, longHit.collider) << "ray " << i;
                EXPECT_EQ(bundleHit.collider, longHit.collider) << "bundled ray " << i;
                EXPECT_NEAR(shortHit.distance, longHit.distance, 1e-3f);
                EXPECT_NEAR(bundleHit.distance, longHit.distance, 1e-3f);
            }
        }
    }
    void CompareRays(int count) {
        int hits = 0;
        CompareRays(count, hits);
    }

    std::mt19937 rng_{7};
    std::vector<engine::GameObject*> boxes_;
};

TEST_F(ShortRayTest, ShortRaysAndBundlesSeeWhatALongRayAlongThemSees) {
    Scatter(120);
    Step();
    int hits = 0;
    CompareRays(400, hits);
    EXPECT_GT(hits, 100);  // enough of them meet something to tell
}

TEST_F(ShortRayTest, TheyFollowBoxesThatMovedJoinedOrLeft) {
    Scatter(80);
    Step();
    for (int round = 0; round < 4; ++round) {
        for (int move = 0; move < 2; ++move) {  // the second time only moves
            Shuffle();
            Step();
            CompareRays(150);
        }
        // Joining and leaving between queries of one frame, with no step in between.
        auto& world = engine::World::Current();
        world.DestroyImmediate(boxes_.back());
        boxes_.pop_back();
        Scatter(3);
        CompareRays(150);
    }
}

TEST_F(ShortRayTest, ABoxPlacedAcrossTheRayIsSeenAtOnce) {
    // A kerb 60 long turned across the road, switched on after the frame's rays were cast: the
    // next ray of the same frame meets it.
    Scatter(20);
    Step();
    RaycastHit hit;
    Physics::Raycast({-20, 0, 100}, {1, 0, 0}, 15, LayerMask::kTraffic, hit);
    engine::GameObject* kerb = MakeBox("Kerb", {20, 0, 100}, {1, 1, 60}, Layers::Traffic);
    kerb->transform()->set_rotation(Quat::Euler(0, 90, 0));
    kerb->SetActive(false);
    kerb->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({-20, 0, 100}, {1, 0, 0}, 15, LayerMask::kTraffic, hit));
    EXPECT_EQ(hit.gameObject->name, "Kerb");
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    kerb->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({-20, 0, 100}, {1, 0, 0}, 15, LayerMask::kTraffic, hit));
}

}  // namespace
}  // namespace physicstest

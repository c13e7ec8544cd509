// What the renderer draws: procedural meshes, renderer bounds, particle effects that end.
#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"

using engine::Mesh;
using engine::ParticleSystem;
using engine::Vec3;

namespace {

// The first half feeds procedural shapes through one parameterized test that checks vertex counts,
// bounds and the winding of each triangle against its normal. The second half builds objects with
// render components in the engine's current world, which the fixture resets around each test.
// Values reach those components either as plain field writes or by name through reflection, and
// both ways must give the same result. Effects are built at rest, started with Play and stepped in
// fixed 0.02 second frames, so that their state can be read at known moments of their life.
struct MeshCase {
    const char* label;
    std::shared_ptr<Mesh> mesh;
    Vec3 size;
    int vertices;
    int triangles;
};

class Primitives : public ::testing::TestWithParam<MeshCase> {};

TEST_P(Primitives, HaveTheirSizeAndFacesThatPointOutwards) {
    const MeshCase& c = GetParam();
    const Mesh& m = *c.mesh;
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    // These two stop the test on failure because the loop below looks up normals by vertex index.
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    EXPECT_NEAR(Distance(m.bounds.size(), c.size), 0, 1e-4f);
    EXPECT_NEAR(Distance(m.bounds.center, {}), 0, 1e-4f);
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        uint32_t a = m.triangles[i], b = m.triangles[i + 1], d = m.triangles[i + 2];
        // Must hold before the next line uses the three indices. Three values below the vertex
        // count keep each lookup inside the array.
        ASSERT_LT(std::max({a, b, d}), m.vertices.size());
        // The cross product of two edges that leave the same corner is perpendicular to the
        // triangle, and its sign follows the order of the corners. Its length is twice the area,
        // so a collapsed triangle gives zero.
        Vec3 face = Cross(m.vertices[b] - m.vertices[a], m.vertices[d] - m.vertices[a]);
        ASSERT_GT(face.Length(), 0) << "degenerate triangle " << i / 3;
        EXPECT_GT(Dot(face, m.normals[a]), 0) << "triangle " << i / 3 << " winds against its normal";
        // Closed shapes: every face looks away from the centre.
        if (m.name == "Box" || m.name == "Cylinder") {
            // The middle of the triangle serves as the outward direction. That works because these
            // shapes are convex and their bounds were checked above to be centred on the origin.
            Vec3 centre = (m.vertices[a] + m.vertices[b] + m.vertices[d]) / 3.0f;
            EXPECT_GT(Dot(face, centre), 0) << "triangle " << i / 3 << " faces inwards";
        }
    }
}

// A box has 6 faces of 4 corners and 2 triangles, hence 24 and 12. A plane with 4 divisions has 5
// × 5 vertices and 4 × 4 × 2 triangles. The cylinder has 4 triangles for each of its 12 segments,
// and its radius of 0.5 gives a width of 1.
INSTANTIATE_TEST_SUITE_P(
    Render, Primitives,
    ::testing::Values(MeshCase{"Box", Mesh::Box({2, 1, 4}), {2, 1, 4}, 24, 12},
                      MeshCase{"Cylinder", Mesh::Cylinder(0.5f, 2, 12), {1, 2, 1}, 26 + 26, 48},
                      MeshCase{"Quad", Mesh::Quad(3, 2), {3, 2, 0}, 4, 2},
                      MeshCase{"Plane", Mesh::Plane(10, 20, 4), {10, 0, 20}, 25, 32}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RenderData, QuadFacesTheCameraAndPlaneFacesUp) {
    // A camera that looks along +z sees a face whose normal points back along -z.
    EXPECT_EQ(Mesh::Quad()->normals[0], (Vec3{0, 0, -1}));
    EXPECT_EQ(Mesh::Plane()->normals[0], (Vec3{0, 1, 0}));
}

class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override {
        // The render settings are static, so the ambient light written by one test would otherwise
        // carry over into the next.
        engine::World::Reset();
        engine::RenderSettings::Reset();
    }
};

TEST_F(RenderComponents, FiltersSharePrimitivesAndRendererBoundsFollowTheTransform) {
    auto* a = engine::World::Current().CreateObject("A");
    auto* fa = a->AddComponent<engine::MeshFilter>();
    // One filter is filled by reflection and the other by direct assignment, to show that the two
    // routes lead to the same shared mesh.
    engine::SetField(fa, "primitive", "box");
    engine::SetField(fa, "size", engine::json::array({2, 1, 4}));
    auto* b = engine::World::Current().CreateObject("B");
    auto* fb = b->AddComponent<engine::MeshFilter>();
    fb->primitive = "box";
    fb->size = {2, 1, 4};
    EXPECT_EQ(fa->mesh(), fb->mesh());
    // An unknown primitive is refused when the field is set, not later when the mesh is asked for.
    EXPECT_THROW(engine::SetField(fa, "primitive", "sphere"), engine::ReflectionError);

    a->transform()->set_position({10, 0, 0});
    a->transform()->set_eulerAngles({0, 90, 0});
    a->transform()->localScale = {1, 2, 1};
    auto* renderer = a->AddComponent<engine::MeshRenderer>();
    engine::Bounds bounds = renderer->bounds();
    EXPECT_NEAR(Distance(bounds.center, {10, 0, 0}), 0, 1e-4f);
    // The box of 2 × 1 × 4 is scaled to 2 × 2 × 4, and the quarter turn about y then swaps x and
    // z, which gives 4 × 2 × 2.
    EXPECT_NEAR(Distance(bounds.size(), {4, 2, 2}), 0, 1e-4f);
}

TEST_F(RenderComponents, LightsAndSettingsAreSetFromData) {
    auto* light = engine::World::Current().CreateObject("Main Light")->AddComponent<engine::Light>();
    engine::SetField(light, "type", 1);
    engine::SetField(light, "color", "#0E2E67");
    EXPECT_EQ(light->type, engine::Light::Type::Directional);
    // The last two hex digits, 67, are 103 in decimal, so blue is 103 / 255.
    EXPECT_NEAR(light->color.b, 103.0f / 255.0f, 1e-4f);
    const engine::FieldInfo* ambient =
        engine::Registry::Instance().FindStatic("RenderSettings", "ambientLight");
    ASSERT_NE(ambient, nullptr);
    // A static field has no object, hence the null. Three numbers are enough for a colour: alpha
    // becomes 1.
    ambient->set(nullptr, engine::json::array({0.1, 0.2, 0.3}));
    EXPECT_EQ(engine::RenderSettings::ambientLight, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
}

ParticleSystem* MakeEffect(float duration, bool looping, float lifetime) {
    // Built inactive, as a template is, so that the settings hold before it wakes.
    auto* o = engine::World::Current().CreateObject("Effect");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->duration = duration;
    p->looping = looping;
    p->startLifetime = lifetime;
    p->rateOverTime = 20;
    p->burstCount = 30;
    o->SetActive(true);
    return p;
}

void RunSeconds(float seconds) {
    // Adding a half before the cut to int rounds to the nearest frame, so a product that falls
    // just short of a whole number doesn't lose one. 0.9 seconds gives 45 frames.
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) engine::World::Current().Frame(0.02f);
}

TEST_F(RenderComponents, OneShotEffectEndsWhenItsLastParticleDies) {
    ParticleSystem* p = MakeEffect(1, false, 0.5f);
    p->stopAction = ParticleSystem::StopAction::Destroy;
    RunSeconds(0.1f);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // Play releases the burst itself, before any frame has run.
    EXPECT_EQ(p->particleCount(), 30);  // the burst
    RunSeconds(0.9f);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_GT(p->particleCount(), 0);
    RunSeconds(0.2f);  // the cycle has ended; the last particles live on for half a second
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    // The raw pointer can't be used once the effect is destroyed, so a Ref is taken while it still
    // exists. At 1.6 seconds the 1 second cycle and the 0.5 second lifetime are both over.
    engine::Ref<ParticleSystem> ref(p);
    RunSeconds(0.5f);
    ASSERT_FALSE(ref);  // done, and its stop action destroyed the effect
}

TEST_F(RenderComponents, LoopingEffectPlaysUntilStopped) {
    ParticleSystem* p = MakeEffect(0.5f, true, 0.2f);
    p->Play();
    // Three seconds cover six cycles of half a second, so a system that failed to loop would have
    // ended long before.
    RunSeconds(3);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_GT(p->particleCount(), 0);
    EXPECT_LE(p->particleCount(), p->maxParticles);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    // Stop ends the playing state at once but the particles already out may live on. Their
    // lifetime is 0.2 seconds, so 0.3 is enough to see them gone.
    RunSeconds(0.3f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(RenderComponents, PlayReachesChildEffectsAndPlayOnAwakeStartsWithTheObject) {
    ParticleSystem* parent = MakeEffect(1, false, 0.1f);
    ParticleSystem* child = MakeEffect(2, false, 0.1f);
    child->transform()->SetParent(parent->transform());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // The parent is over after 1 + 0.1 seconds and the child after 2 + 0.1. The checks at 1.2 and
    // 2.2 seconds fall on either side of the child's end.
    RunSeconds(1.2f);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(parent->IsAlive());  // the child still runs
    RunSeconds(1);
    EXPECT_FALSE(parent->IsAlive());

    auto* o = engine::World::Current().CreateObject("Splash");
    o->SetActive(false);
    // playOnAwake keeps its default here. Adding the component to an inactive object starts
    // nothing; activating the object does.
    auto* splash = o->AddComponent<ParticleSystem>();
    EXPECT_FALSE(splash->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(splash->isPlaying());
}

}  // namespace

// Roadside props: every kind builds in the low-poly style, only street lamps give light, long
// props follow their length, the lamp and the speed camera have the children the game switches,
// and an unknown kind is a clear error.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/reflection.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_manager.h"
#include "traffic/RoadProps.h"
#include "traffic/props/RoadProp.h"
#include "traffic/vehicles/ModelParts.h"

using engine::GameObject;
using engine::MeshRenderer;

namespace {

// Puts props into an empty world and judges them by the objects they produce: child paths under
// "Prop", renderer boxes, triangle counts and light settings. Make builds a single RoadProp by
// itself, while the merging test also goes through traffic::PlaceRoadProp and compares the two
// results. Extent reduces a prop to one box, which the ground, length and same-shape checks read.
// The world is reset before and after each test, so no object pointer may outlive its test.
class RoadProps : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    static RoadProp* Make(const std::string& kind, float length = 0) {
        engine::World& w = engine::World::Current();
        GameObject* o = w.CreateObject(kind);
        // Kind and length are set between BeginBuild and EndBuild and the object is activated
        // last, so both values are in place by then.
        w.BeginBuild();
        auto* prop = o->AddComponent<RoadProp>();
        prop->SetKind(kind);
        prop->length = length;
        w.EndBuild();
        w.Activate(o);
        return prop;
    }
    // The extent of every part's box, in the prop's space.
    static engine::Bounds Extent(const GameObject* o) {
        engine::Bounds all;
        bool first = true;
        for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>(true)) {
            // The search includes inactive children, so hidden parts must be dropped here. The
            // speed camera's beam, for one, reaches past z 20 and would swell the box.
            if (!r->gameObject()->activeInHierarchy()) continue;
            // The first box is taken as it is, which keeps the default box's own extent out of the
            // result. With no active renderer the default box is returned.
            if (first) all = r->bounds(); else all.Encapsulate(r->bounds());
            first = false;
        }
        return all;
    }
};

TEST_F(RoadProps, EveryKindBuildsStandingOnTheGroundAndOnlyLampsGiveLight) {
    for (const std::string& kind : RoadProp::Kinds()) {
        SCOPED_TRACE(kind);
        RoadProp* prop = Make(kind);
        ASSERT_TRUE(prop->built());
        ModelCount count = CountModel(prop->gameObject());
        EXPECT_GE(count.parts, 1);
        EXPECT_LE(count.parts, 40);
        EXPECT_LE(count.triangles, 800);
        engine::Bounds extent = Extent(prop->gameObject());
        EXPECT_NEAR(extent.min().y, 0, 0.05f) << "stands on the ground";
        // Passing true also finds lights on inactive children, so a light that is merely switched
        // off still counts.
        auto lights = prop->gameObject()->GetComponentsInChildren<engine::Light>(true);
        EXPECT_EQ(lights.size(), kind == "lamp_post" ? 1u : 0u);
    }
}

TEST_F(RoadProps, TheStreetLampIsTheShowcases) {
    RoadProp* lamp = Make("lamp_post");
    auto* head = lamp->transform()->Find("Prop/Head")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(engine::ColorToHex(head->emissionColor), "#FFD27AFF");
    auto* light = lamp->transform()->Find("Prop/Lamp")->gameObject()->GetComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, engine::Light::Type::Point);
    EXPECT_EQ(engine::ColorToHex(light->color), "#FFC870FF");
    EXPECT_FLOAT_EQ(light->intensity, 1.7f);
    EXPECT_FLOAT_EQ(light->range, 15);
    EXPECT_LT(light->transform()->position().x, 0) << "the lamp hangs over the road, towards -x";
}

TEST_F(RoadProps, TheSpeedCameraHasAHousingAndAHiddenBeamAlongItsFront) {
    RoadProp* camera = Make("speed_camera");
    ASSERT_NE(camera->transform()->Find("Prop/Housing"), nullptr);
    engine::Transform* beam = camera->transform()->Find("Prop/Beam");
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->gameObject()->activeSelf()) << "shown only while it measures";
    // Switched on first, so that the box read next is that of a beam being shown.
    beam->gameObject()->SetActive(true);
    engine::Bounds b = beam->gameObject()->GetComponent<MeshRenderer>()->bounds();
    EXPECT_GT(b.max().z, 20) << "the beam reaches along the road ahead";
    EXPECT_LT(beam->gameObject()->GetComponent<MeshRenderer>()->color.a, 1) << "see-through";
}

TEST_F(RoadProps, LongPropsFollowTheirLength) {
    struct Case {
        const char* kind;
        float length;
    };
    for (Case c : {Case{"fence", 10}, Case{"guard_rail", 24}, Case{"noise_wall", 16}}) {
        SCOPED_TRACE(c.kind);
        engine::Bounds extent = Extent(Make(c.kind, c.length)->gameObject());
        // The length runs along z here: a fence of 10 may measure 9.8 to 10.2.
        EXPECT_NEAR(extent.size().z, c.length, 0.2f);
    }
    engine::Bounds gantry = Extent(Make("gantry_sign", 12)->gameObject());
    EXPECT_NEAR(gantry.size().x, 12.4f, 0.1f) << "the gantry spans the road";
    // The gantry reaches out to one side of its origin. Centred, a width of 12.4 would start at
    // -6.2; starting below -11.9 puts nearly all of it on the -x side.
    EXPECT_LT(gantry.min().x, -11.9f);
}

TEST_F(RoadProps, PropsPlacedAlongARoadShareOneMeshOfTheirPlainPartsAndKeepWhatTheGameSwitches) {
    struct Case {
        const char* kind;
        std::vector<const char*> kept;  // children of "Prop" the game finds or switches
        bool merges;                    // false: a single plain part, left as it is
    } cases[] = {{"tree", {}, true},
                 {"shop", {}, true},
                 {"lamp_post", {"Head", "Lamp"}, true},
                 {"bus_stop", {"BackGlass"}, true},
                 {"gantry_sign", {}, true},
                 {"fence", {}, true},
                 {"speed_camera", {"Housing", "Beam", "Pole"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The two differ in position and in the third argument, so the mesh they share may depend
        // on neither. The first stands at the origin like the loose prop, so their boxes compare
        // without an offset.
        GameObject* a = traffic::PlaceRoadProp(c.kind, {0, 0, 0}, true, 0, nullptr);
        GameObject* b = traffic::PlaceRoadProp(c.kind, {10, 0, 0}, false, 0, nullptr);
        RoadProp* loose = Make(c.kind);  // built on its own: every part its own object
        for (const char* name : c.kept) EXPECT_NE(a->transform()->Find(std::string("Prop/") + name), nullptr) << name;
        engine::Transform* parts = a->transform()->Find("Prop/Parts");
        if (!c.merges) {
            EXPECT_EQ(parts, nullptr);
            continue;
        }
        ASSERT_NE(parts, nullptr);
        auto* mesh = parts->gameObject()->GetComponent<engine::MeshFilter>()->mesh().get();
        // Compares addresses: two separate meshes with equal contents would fail.
        EXPECT_EQ(mesh, b->transform()->Find("Prop/Parts")->gameObject()->GetComponent<engine::MeshFilter>()->mesh().get());
        // The same shape as the loose parts: as many triangles, the same box.
        ModelCount merged = CountModel(a), separate = CountModel(loose->gameObject());
        // Equal triangles show that merging neither dropped nor doubled a part, while the part
        // count must really fall.
        EXPECT_EQ(merged.triangles, separate.triangles);
        EXPECT_LT(merged.parts, separate.parts);
        engine::Bounds m = Extent(a), l = Extent(loose->gameObject());
        EXPECT_NEAR(engine::Distance(m.min(), l.min()), 0, 1e-3f);
        EXPECT_NEAR(engine::Distance(m.max(), l.max()), 0, 1e-3f);
    }
}

TEST_F(RoadProps, ChangingTheKindRebuildsAndAnUnknownKindIsAClearError) {
    RoadProp* prop = Make("cone");
    // Goes through reflection by field name, unlike Make, which calls SetKind. That is why the bad
    // kind below surfaces as a ReflectionError.
    engine::SetField(prop, "kind", "bench");
    EXPECT_NE(prop->transform()->Find("Prop/Seat"), nullptr);
    EXPECT_EQ(prop->transform()->Find("Prop/Foot"), nullptr);
    int props = 0;
    // Find returns a single match and would not reveal a second "Prop", so the children are
    // counted. No frame runs in between: the old model must be gone at once.
    for (engine::Transform* c : prop->transform()->children()) props += c->gameObject()->name == "Prop";
    EXPECT_EQ(props, 1);
    try {
        engine::SetField(prop, "kind", "spaceship");
        // Reached only if nothing was thrown; FAIL then leaves the test.
        FAIL() << "expected an error";
    } catch (const engine::ReflectionError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown prop kind 'spaceship'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("gantry_sign"), std::string::npos) << "lists the kinds";
    }
    // A refused kind leaves the previous one in place.
    EXPECT_EQ(prop->kind(), "bench");
}

}  // namespace

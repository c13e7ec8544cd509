// The world's lists of live cameras, canvases and renderers: what the frame reads instead of
// scanning every object. They follow enable, disable, (de)activation and destruction.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tree.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::Camera;
using engine::Canvas;
using engine::GameObject;
using engine::World;

namespace {

class LiveLists : public CoreTest {
protected:
    static Camera* MakeCamera(const std::string& name, bool main, float depth = 0) {
        GameObject* o = World::Current().CreateObject(name);
        if (main) o->tag = "MainCamera";
        auto* c = o->AddComponent<Camera>();
        // The camera is already live when its depth is set, so the order checked below cannot come
        // from the moment it joined the list.
        c->depth = depth;
        return c;
    }
};

TEST_F(LiveLists, TheMainCameraIsTheEarliestLiveOneTaggedSo) {
    Camera* side = MakeCamera("Side", false);
    Camera* first = MakeCamera("First", true);
    Camera* second = MakeCamera("Second", true);
    // Side is older but lacks the tag, so it does not count.
    EXPECT_EQ(Camera::main(), first);
    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->set_enabled(true);
    EXPECT_EQ(Camera::main(), first) << "back in the list, it is the earliest again";
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    // First is still inactive, so with Second gone no live camera has the tag and the answer is
    // null.
    World::Current().DestroyImmediate(second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    side->gameObject()->tag = "MainCamera";  // a tag set later counts at once
    EXPECT_EQ(Camera::main(), side);
}

TEST_F(LiveLists, AllCamerasByDepthThenCreation) {
    Camera* a = MakeCamera("A", false, 1);
    Camera* b = MakeCamera("B", false, 0);
    Camera* c = MakeCamera("C", false, 1);
    Camera* d = MakeCamera("D", false, -1);
    b->set_enabled(false);
    b->set_enabled(true);  // leaves and rejoins the list at its end
    // D has the lowest depth, -1, then B with 0. A and C tie at 1 and keep creation order.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{d, b, a, c}));
    // This destroys only the component, and at once: the camera is gone from the list without a
    // frame in between.
    World::Current().DestroyImmediate(a);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{d, b, c}));
}

TEST_F(LiveLists, RootCanvasesBySortingOrderThenCreationWorldFirst) {
    auto make = [](const std::string& name, int order, bool world) {
        GameObject* o = World::Current().CreateObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = order;
        if (world) c->renderMode = Canvas::RenderMode::WorldSpace;
        return c;
    };
    Canvas* hud = make("Hud", 0, false);
    Canvas* sign = make("Sign", 5, true);
    Canvas* popup = make("Popup", 10, false);
    Canvas* toast = make("Toast", 0, false);
    // A canvas below another canvas is not a root, so Nested must not appear in any of these
    // lists.
    GameObject* nested = World::Current().CreateObject("Nested");
    nested->transform()->SetParent(hud->transform());
    nested->AddComponent<Canvas>();
    // Sign comes first although its order is 5, because world-space canvases go ahead of the
    // others. Hud and Toast tie at 0 and keep creation order, and Popup follows with 10.
    EXPECT_EQ(engine::UiTree::RootCanvases(), (std::vector<Canvas*>{sign, hud, toast, popup}));
    hud->gameObject()->SetActive(false);
    popup->set_enabled(false);
    // Nested goes inactive together with Hud, so it does not move up to become a root.
    EXPECT_EQ(engine::UiTree::RootCanvases(), (std::vector<Canvas*>{sign, toast}));
    hud->gameObject()->SetActive(true);
    // Hud rejoined the list after Toast but is again placed before it: ties go by creation, not by
    // the time of enabling.
    EXPECT_EQ(engine::UiTree::RootCanvases(), (std::vector<Canvas*>{sign, hud, toast}));
    engine::Destroy(toast->gameObject());
    // Destroy is deferred, so the canvas leaves only when a frame has run.
    RunFrames(1);
    EXPECT_EQ(engine::UiTree::RootCanvases(), (std::vector<Canvas*>{sign, hud}));
}

TEST_F(LiveLists, ABehaviourIsListedOnlyWhileLive) {
    GameObject* o = World::Current().CreateObject("Lamp");
    // Inactive before the component is added, so the light has never been enabled when the list is
    // first read.
    o->SetActive(false);
    auto* light = o->AddComponent<engine::Light>();
    EXPECT_EQ(World::Current().Live<engine::Light>().size(), 0u) << "asleep";
    o->SetActive(true);
    ASSERT_EQ(World::Current().Live<engine::Light>().size(), 1u);
    EXPECT_EQ(World::Current().Live<engine::Light>()[0], light);
    World::Current().DestroyImmediate(o);
    EXPECT_TRUE(World::Current().Live<engine::Light>().empty());
}

}  // namespace

// Shared set-up for the interface tests: a fresh world, a portrait screen, a scaled canvas
// and helpers that build elements and drive frames and taps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/object.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/ui/ui_tree.h"

namespace uitest {

using namespace engine;

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Input::Reset();
        EventSystem::Reset();
        EventSystem::pixelDragThreshold = 10;
        SpriteSheet::Clear();
        Screen::SetSize(1080, 2160);
        savedProjection_ = Canvas::cameraProjection();
    }
    void TearDown() override {
        World::Reset();
        Canvas::SetCameraProjection(savedProjection_);
        Screen::SetSize(540, 1080);
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0,
                       float matchWidthOrHeight = 0) {
        GameObject* o = CreateGameObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        o->AddComponent<CanvasScaler>()->matchWidthOrHeight = matchWidthOrHeight;
        return c;
    }

    // An element placed by anchors, pivot, size and position under `parent`.
    RectTransform* MakeRect(const std::string& name, Component* parent, Vec2 anchorMin, Vec2 anchorMax,
                            Vec2 pivot, Vec2 size, Vec2 position = {}) {
        GameObject* o = CreateGameObject(name);
        o->transform()->SetParent(parent->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->anchoredPosition = position;
        return rt;
    }

    // A centred image of `size` at `position` from the parent's centre.
    Image* MakeImage(const std::string& name, Component* parent, Vec2 size, Vec2 position = {}) {
        RectTransform* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        return rt->gameObject()->AddComponent<Image>();
    }

    static Rect ScreenRect(const Component* c) {
        Rect r;
        EXPECT_TRUE(RectOf(c->gameObject())->GetScreenRect(r));
        return r;
    }

    static void Frame() { World::Current().Frame(1.0f / 60.0f); }
    // A press in one frame and its release in the next.
    static void Tap(Vec2 at) {
        Input::QueueTap(at);
        Frame();
        Frame();
    }

private:
    Canvas::CameraProjection savedProjection_;
};

inline void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 0.02f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace uitest

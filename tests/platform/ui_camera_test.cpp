// World canvases met through a real camera: projected onto the screen and hit by taps.
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

using UiCamera = UiFixture;

TEST_F(UiCamera, SignAboveACarIsProjectedAndTappedThroughTheMainCamera) {
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* sign = CreateGameObject("Fines");
    auto* canvas = sign->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    canvas->faceCamera = true;
    sign->transform()->localPosition = {0, 0, 10};
    sign->transform()->localScale = {0.01f, 0.01f, 0.01f};  // 100 units to one metre
    int clicks = 0;
    Image* speed = MakeImage("Speed", canvas, {100, 100});
    speed->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    Rect r = ScreenRect(speed);
    EXPECT_NEAR(r.center().x, 540, 0.5);  // straight ahead: the screen's centre
    EXPECT_NEAR(r.center().y, 1080, 0.5);
    Tap({540, 1080});
    EXPECT_EQ(clicks, 1);

    cam->transform()->set_eulerAngles({0, 180, 0});  // looking away: the sign is behind
    UiTree::UpdateLayout();
    EXPECT_FALSE(RectOf(speed->gameObject())->GetScreenRect(r));
    Tap({540, 1080});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest

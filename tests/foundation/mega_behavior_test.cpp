// The behaviour bases: the shared log format, delayed actions and descendants by name.
#include <gtest/gtest.h>

#include "foundation/MegaBehavior.h"
#include "foundation/MegaObject.h"
#include "foundation/MegaUtils.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/foundation/hub_fixture.h"
#include "ui/SpritesCollection.h"

using engine::GameObject;
using engine::World;

namespace {

// Exercises the helpers of MegaBehavior and MegaObject on small object trees built in the current
// World. Printing is checked through the newest log line, lookups by the exact object returned,
// and sizes and scales by known numbers. Destroyed objects and delayed actions need frames to
// pass, so those tests run frames between the call and the check. The order in which children are
// attached matters, because some lookups depend on the walk through the tree.
class Mega : public foundationtest::HubTest {
protected:
    // Children are walked in the order they are attached here, so the order of calls decides which
    // of several equal names comes first or last.
    GameObject* Child(const std::string& name, GameObject* parent) {
        GameObject* o = World::Current().CreateObject(name);
        o->transform()->SetParent(parent->transform());
        return o;
    }
    // Sees only the newest line, so each check has to follow its print with no other logging in
    // between. An empty log gives an empty string.
    std::string LastLine() {
        auto lines = engine::Log::Recent(1);
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(Mega, PrintJoinsItsPartsAfterTheElementName) {
    auto* m = World::Current().CreateObject("Radar")->AddComponent<MegaBehavior>();
    // A null pointer is written as the word null, while an empty string stays empty, so the
    // expected line ends with a comma and a space.
    m->print("T", nullptr, "");
    EXPECT_EQ(LastLine(), "<b>Radar</b>: T, null, ");
    std::optional<std::string> absent;
    m->print(std::string("speed"), 42, 2.5, true, absent);
    EXPECT_EQ(LastLine(), "<b>Radar</b>: speed, 42, 2.5, True, null");
    m->print("Loading started");
    EXPECT_EQ(LastLine(), "<b>Radar</b>: Loading started");
}

TEST_F(Mega, PrintWritesObjectsByNameNullAsNullAndRealsExactly) {
    auto* m = World::Current().CreateObject("Loader")->AddComponent<MegaBehavior>();
    GameObject* car = World::Current().CreateObject("Police Car");
    GameObject* none = nullptr;
    // An object is written by its name alone, a component by its object's name with its type in
    // brackets.
    m->print(car, none, m);
    EXPECT_EQ(LastLine(), "<b>Loader</b>: Police Car, null, Loader (MegaBehavior)");

    engine::Ref<GameObject> gone(World::Current().CreateObject("Wreck"));
    m->print(gone);
    EXPECT_EQ(LastLine(), "<b>Loader</b>: Wreck");
    engine::Destroy(gone.Get());
    World::Current().Frame(1.0f / 60);  // destruction happens at the end of the frame
    m->print(gone);
    EXPECT_EQ(LastLine(), "<b>Loader</b>: null") << "a dead reference is null, not a flag";

    // Reals are written with the fewest digits that read back as the same value in their own type.
    // A third is 0.33333334 as a float but 0.3333333333333333 as a double, so a float must not be
    // widened first: 0.1f would then show digits beyond 0.1. Large whole values such as 1234567.0
    // keep all their digits.
    struct Case {
        LogPart part;
        const char* text;
    } reals[] = {
        {1234567.0, "1234567"}, {1234567.0f, "1234567"}, {0.1f, "0.1"},       {0.1, "0.1"},
        {2.5, "2.5"},           {-0.75f, "-0.75"},       {1e21, "1e+21"},     {1.0 / 3, "0.3333333333333333"},
        {1.0f / 3, "0.33333334"}, {1234567, "1234567"},  {-3, "-3"},          {9000000000LL, "9000000000"},
    };
    for (const Case& c : reals) EXPECT_EQ(c.part.text.value_or("null"), c.text) << c.text;
}

TEST_F(Mega, DescendantsByNameLastInTheWalkOrFirstUnderAParent) {
    GameObject* root = World::Current().CreateObject("Root");
    auto* m = root->AddComponent<MegaBehavior>();
    // Depth first, each child before its own children: X(first), X(deep), Y, X(last).
    GameObject* first = Child("X", root);
    GameObject* deep = Child("X", first);
    GameObject* y = Child("Y", root);
    GameObject* last = Child("X", y);

    // The member form keeps one object per name for the whole tree, and a later X replaces an
    // earlier one. The static form stops at the first match below the given parent.
    EXPECT_EQ(m->GetChild("X"), last);
    EXPECT_EQ(MegaBehavior::GetChild("X", root), first);
    // The search starts below the parent, so the X passed in is not its own answer and the X under
    // it is found.
    EXPECT_EQ(MegaBehavior::GetChild("X", first), deep);
    EXPECT_EQ(MegaBehavior::GetChild("X", y), last);
    EXPECT_EQ(MegaBehavior::GetChild("Root", root), nullptr) << "the parent itself is not searched";
    EXPECT_EQ(MegaBehavior::GetChild("X", nullptr), nullptr);
    EXPECT_EQ(m->GetChild("Z"), nullptr);
    // Asking for a component under a missing name throws, unlike the plain lookup above, which
    // returns null. The failure inside the try reports a call that returned normally.
    try {
        m->GetChild<MegaObject>("Z");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No child with name 'Z'");
    }
}

TEST_F(Mega, TheNameMapIsBuiltOnFirstUseAndRefreshedOnRequest) {
    GameObject* root = World::Current().CreateObject("Root");
    auto* m = root->AddComponent<MegaBehavior>();
    GameObject* a = Child("A", root);
    // This first lookup builds the map, which is why B, attached afterwards, stays unknown until
    // UpdateChildren.
    EXPECT_EQ(m->GetChild("A"), a);
    GameObject* b = Child("B", root);
    EXPECT_EQ(m->GetChild("B"), nullptr) << "added after the map was built";
    m->UpdateChildren();
    EXPECT_EQ(m->GetChild("B"), b);

    engine::Destroy(a);
    // Destroy takes effect only at the end of a frame, so one has to run before A counts as gone.
    coretest::RunFrames(1);
    m->UpdateChildren();
    EXPECT_EQ(m->GetChild("A"), nullptr) << "a stale entry reads as none once its element is gone";
}

TEST_F(Mega, MegaChildrenGetAMegaObjectOnce) {
    GameObject* root = World::Current().CreateObject("Root");
    auto* m = root->AddComponent<MegaBehavior>();
    GameObject* panel = Child("Panel", root);
    GameObject* label = Child("Label", panel);
    MegaObject* megaLabel = m->GetMegaChild("Label");
    ASSERT_NE(megaLabel, nullptr);
    EXPECT_EQ(megaLabel->gameObject(), label);
    // The first request added the component to Label and the second finds it again, so Label ends
    // up with exactly one.
    EXPECT_EQ(m->GetMegaChild("Label"), megaLabel);
    EXPECT_EQ(label->GetComponents<MegaObject>().size(), 1u);
    EXPECT_EQ(MegaBehavior::GetMegaChild("Label", panel), megaLabel);
    EXPECT_EQ(m->GetMegaChild("Nothing"), nullptr);

    // Panel has Label as its only descendant, so its map has one entry, and that entry is the
    // component already made above.
    auto* top = panel->AddComponent<MegaObject>();
    auto& map = top->megaChildren();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("Label").Get(), megaLabel);
    EXPECT_EQ(top->megaObject(), top);
}

TEST_F(Mega, PerformWithDelayCallsOnceAfterTheDelay) {
    auto* m = World::Current().CreateObject("Timer")->AddComponent<MegaBehavior>();
    int calls = 0;
    EXPECT_NE(m->PerformWithDelay(0.5f, [&] { ++calls; }), 0);
    // At 60 frames per second 29 frames are about 0.483 seconds, just short of the delay. The
    // thirtieth reaches 0.5 and makes the call; the 60 frames after it show that it does not
    // repeat.
    coretest::RunFrames(29);
    EXPECT_EQ(calls, 0);
    coretest::RunFrames(1);
    EXPECT_EQ(calls, 1);
    coretest::RunFrames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

class MegaParts : public foundationtest::HubTest {};

TEST_F(MegaParts, DisplayPartsAreLookedUpOnceFoundAndReadNullOnceGone) {
    GameObject* o = World::Current().CreateObject("Element");
    auto* mega = o->AddComponent<MegaObject>();
    // Finding nothing is not remembered, otherwise the image added below would stay unseen.
    EXPECT_EQ(mega->image(), nullptr);
    EXPECT_EQ(mega->scrollTable(), nullptr);
    auto* image = o->AddComponent<engine::Image>();
    auto* sprites = o->AddComponent<SpritesCollection>();
    EXPECT_EQ(mega->image(), image) << "a part added later is found";
    EXPECT_EQ(mega->spritesCollection(), sprites);
    EXPECT_EQ(mega->megaObject(), mega);
    // Takes effect at once, so no frame is needed before the next check.
    World::Current().DestroyImmediate(image);
    EXPECT_EQ(mega->image(), nullptr) << "the kept reference does not dangle";
}

TEST_F(MegaParts, SizeComesFromTheLayoutRectangleThenTheMeshElseZero) {
    GameObject* panel = World::Current().CreateObject("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {300, 120};
    GameObject* box = World::Current().CreateObject("Box");
    auto* filter = box->AddComponent<engine::MeshFilter>();
    filter->primitive = "box";
    filter->size = {2, 4, 6};
    box->AddComponent<engine::MeshRenderer>();
    GameObject* empty = World::Current().CreateObject("Empty");
    // This object has neither a layout rectangle nor a mesh. GetSize measures the object it is
    // given, while size measures the component's own object and so comes to zero.
    auto* measurer = empty->AddComponent<MegaBehavior>();

    engine::Vec3 s = measurer->GetSize(panel);
    EXPECT_FLOAT_EQ(s.x, 300);
    EXPECT_FLOAT_EQ(s.y, 120);
    EXPECT_FLOAT_EQ(s.z, 0);
    s = measurer->GetSize(box);
    EXPECT_FLOAT_EQ(s.x, 2);
    EXPECT_FLOAT_EQ(s.y, 4);
    EXPECT_FLOAT_EQ(s.z, 6);
    s = measurer->size();
    EXPECT_FLOAT_EQ(s.x + s.y + s.z, 0);
    s = measurer->GetSize(nullptr);
    EXPECT_FLOAT_EQ(s.x + s.y + s.z, 0);
}

TEST_F(MegaParts, AdjustImageSizeFillsTheCanvasHeightAndAtLeastItsWidth) {
    GameObject* canvas = World::Current().CreateObject("Canvas");
    auto* canvasRect = canvas->AddComponent<engine::RectTransform>();
    canvasRect->sizeDelta = {400, 400};
    GameObject* picture = World::Current().CreateObject("Picture");
    auto* imageRect = picture->AddComponent<engine::RectTransform>();
    imageRect->sizeDelta = {100, 200};
    // The 7 is a marker: the adjustment may change x and y only, so it has to be there afterwards.
    picture->transform()->localScale = {1, 1, 7};

    ::Mega::Utils::adjustImageSize(imageRect, canvasRect);
    engine::Vec3 scale = picture->transform()->localScale;
    // The canvas is 400 by 400 and the picture 100 by 200. The height needs 400 / 200 = 2. At that
    // scale the width would reach only 200, so x gets 400 / 100 = 4 instead.
    EXPECT_FLOAT_EQ(scale.x, 4);
    EXPECT_FLOAT_EQ(scale.y, 2);
    EXPECT_FLOAT_EQ(scale.z, 7);

    ::Mega::Utils::adjustImageSize(nullptr, canvasRect);
    ::Mega::Utils::adjustImageSize(imageRect, nullptr);
    EXPECT_FLOAT_EQ(picture->transform()->localScale.x, 4) << "an absent side changes nothing";
}

}  // namespace

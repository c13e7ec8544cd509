// The stop window's match banner: its tint, word and pop.
#include "ui/BlocksLinker.h"

#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// The animator is optional. Without one the banner doesn't animate, but the timers set by Show and
// Hide still run.
void BlocksLinker::Replay(const char* state) {
    if (!animator) return;
    animator->Rebind();
    animator->Play(state);
}

// Starts a chain of timers: Hide follows after kShownSeconds, and Disable kHideSeconds after that.
// The tint chosen here colours both the banner's items and the frames around the linked fields.
void BlocksLinker::Show(bool isMatching) {
    gameObject()->SetActive(true);
    engine::Color tint = isMatching ? matchingColor : unmatchingColor;
    for (auto& item : colouredItems) {
        if (!item) continue;
        // An item may carry either kind of image, both or neither; whatever it has is tinted.
        if (auto* image = item->GetComponent<engine::Image>()) image->color = tint;
        if (auto* raw = item->GetComponent<engine::RawImage>()) raw->color = tint;
    }
    FrameLinkedFields(tint);
    if (matchingText) matchingText->text = G::O->L10n->GetText(isMatching ? "matching" : "unmatching");
    Replay("LinkerShow");
    Invoke([this] { Hide(); }, kShownSeconds);
}

// The frames are the banner's siblings, not its children, so switching the banner off wouldn't
// hide them; Disable has to call this. Destroying a frame takes its four bars along, as they are
// its children. Clearing the list also stops LateUpdate from placing them.
void BlocksLinker::RemoveFrames() {
    for (auto& frame : frames_)
        if (frame.frame) engine::World::Current().Destroy(frame.frame.Get());
    frames_.clear();
}

// The banner's grandparent: banner, then container, then panel. The paths in `linkedFields` start
// from here. Null if either level is missing.
engine::Transform* BlocksLinker::Panel() const {
    engine::Transform* container = transform()->parent();
    return container ? container->parent() : nullptr;
}

void BlocksLinker::FrameLinkedFields(engine::Color tint) {
    // Comes before the checks below, so a repeated Show doesn't stack frames, and old ones go even
    // when no new ones can be made.
    RemoveFrames();
    // The frames lie in the banners' container, which does not pop with the banner's animation.
    engine::Transform* container = transform()->parent();
    engine::Transform* panel = Panel();
    if (!container || !panel || !container->gameObject()->GetComponent<engine::RectTransform>()) return;
    for (const std::string& path : linkedFields) {
        engine::Transform* field = panel->Find(path);
        // A field that is hidden at this moment gets no frame, and showing it later doesn't add
        // one until the next Show.
        if (!field || !field->gameObject()->activeInHierarchy() || !field->gameObject()->GetComponent<engine::RectTransform>())
            continue;
        engine::GameObject* frame = engine::World::Current().CreateObject("Frame" + std::to_string(fineID));
        frame->transform()->SetParent(container, false);
        auto* frameRect = frame->AddComponent<engine::RectTransform>();
        // Anchored at one point, the container's middle, so the frame's position is an offset from
        // there and its sizeDelta is its full size. PlaceFrames relies on both.
        frameRect->anchorMin = frameRect->anchorMax = frameRect->pivot = {0.5f, 0.5f};
        // Each row holds the two anchors of one edge: y = 1, y = 0, x = 0, then x = 1.
        const engine::Vec2 sides[4][2] = {{{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
        for (const auto& side : sides) {
            engine::GameObject* bar = engine::World::Current().CreateObject("Bar");
            bar->transform()->SetParent(frame->transform(), false);
            auto* barRect = bar->AddComponent<engine::RectTransform>();
            barRect->anchorMin = side[0];
            barRect->anchorMax = side[1];
            barRect->pivot = {0.5f, 0.5f};
            barRect->anchoredPosition = {};
            const bool horizontal = side[0].y == side[1].y;
            // A bar stretches between its anchors along the edge, so it adds 0 there and has a
            // fixed thickness only across. That way the bars follow when PlaceFrames resizes the
            // frame.
            barRect->sizeDelta = horizontal ? engine::Vec2{0, kFrameWidth} : engine::Vec2{kFrameWidth, 0};
            auto* image = bar->AddComponent<engine::Image>();
            image->color = tint;
            // Keeps the bars from catching touches meant for the field under them.
            image->raycastTarget = false;
        }
        // The path is stored instead of the field, so PlaceFrames looks the field up afresh and
        // skips it if it has gone.
        frames_.push_back({engine::Ref<engine::GameObject>(frame), path});
    }
    PlaceFrames();
}

// Each frame around its field as the field stands now (papers slide and the window scales in).
void BlocksLinker::PlaceFrames() {
    engine::Transform* container = transform()->parent();
    engine::Transform* panel = Panel();
    auto* space = container ? container->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!space || !panel) return;
    space->SyncChain();
    const engine::Vec2 middle = space->rect().center();  // the frames' anchor point
    for (auto& linked : frames_) {
        engine::Transform* field = panel->Find(linked.path);
        auto* rect = field ? field->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        if (!linked.frame || !rect) continue;
        const auto corners = rect->GetWorldCorners();
        // Opposite corners, brought into the container's space because the frames are its
        // children. With corners (10, 20) and (110, 60) and the middle at (0, 0), the frame is
        // centred on (60, 40) and measures 100 by 40 plus the margin.
        const engine::Vec3 lo = container->InverseTransformPoint(corners[0]);
        const engine::Vec3 hi = container->InverseTransformPoint(corners[2]);
        auto* frameRect = linked.frame->GetComponent<engine::RectTransform>();
        frameRect->anchoredPosition = {(lo.x + hi.x) / 2 - middle.x, (lo.y + hi.y) / 2 - middle.y};
        // The margin puts the frame's edge one bar width outside the field. As each bar is centred
        // on that edge, a gap of half a bar width stays between it and the field.
        frameRect->sizeDelta = {std::abs(hi.x - lo.x) + 2 * kFrameWidth, std::abs(hi.y - lo.y) + 2 * kFrameWidth};
    }
}

void BlocksLinker::LateUpdate() {
    if (!frames_.empty()) PlaceFrames();
}

// The frames stay up while the banner closes; they go in Disable, together with the banner itself.
void BlocksLinker::Hide() {
    Replay("LinkerHide");
    Invoke([this] { Disable(); }, kHideSeconds);
}

void BlocksLinker::Disable() {
    RemoveFrames();
    gameObject()->SetActive(false);
}

// Hide and Disable can also be called by name. Disable called directly switches the banner off at
// once, without the closing animation.
RW_COMPONENT(BlocksLinker) {
    r.Field("matchingText", &BlocksLinker::matchingText)
        .Field("matchingColor", &BlocksLinker::matchingColor)
        .Field("unmatchingColor", &BlocksLinker::unmatchingColor)
        .Field("colouredItems", &BlocksLinker::colouredItems)
        .Field("linkedFields", &BlocksLinker::linkedFields)
        .Field("animator", &BlocksLinker::animator)
        .Field("fineID", &BlocksLinker::fineID)
        .Field("domesticDriverOnly", &BlocksLinker::domesticDriverOnly)
        .Field("foreignDriverOnly", &BlocksLinker::foreignDriverOnly)
        .Operation("Show", &BlocksLinker::Show)
        .Operation("Hide", &BlocksLinker::Hide)
        .Operation("Disable", &BlocksLinker::Disable);
}

// The tutorial pointer: its flights, its tap and its end.
#include "ui/Thing.h"

#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/tween/tween.h"
#include "ui/TabsBarController.h"

// Moves the pointer by tween and chains its tap and its end with delayed calls. The delays of a
// leg all count from its start, so a flight of 2 with a pauseTime of 1 taps at 2 and ends at 3.
// With two targets, SetPos takes over at 3 and starts a second leg of its own, which with the same
// numbers taps at 5 and ends at 6.
void Thing::moveToObject(engine::Vec3 targetPos, float duration) {
    engine::Tween::MoveTo(gameObject(), targetPos, duration);
    Invoke([this] { Point(); }, duration);
    Invoke([this] { SelfDestruct(); }, pauseTime + duration);
}

void Thing::moveToObjects(engine::Vec3 targetPos, engine::Vec3 targetPos2, float duration, float duration2) {
    engine::Tween::MoveTo(gameObject(), targetPos, duration);
    // SetPos takes no arguments and runs later, so the second leg waits in these members until
    // then.
    targetPosGlobal = targetPos2;
    durationGlobal = duration2;
    Invoke([this] { Point(); }, duration);
    Invoke([this] { SetPos(); }, pauseTime + duration);
}

void Thing::SetPos() {
    engine::Tween::MoveTo(gameObject(), targetPosGlobal, durationGlobal);
    Invoke([this] { Point(); }, durationGlobal);
    Invoke([this] { SelfDestruct(); }, durationGlobal + pauseTime);
}

void Thing::Point() {
    if (clickTab) {
        if (auto* tabs = engine::World::Current().FindObjectOfType<TabsBarController>()) tabs->selectTab(1);
        // Cleared even when no tab bar was found, so the tap at a second target does not switch
        // tabs.
        clickTab = false;
    }
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->Rebind();
        animator->Play("ThingPoint");
    }
}

void Thing::SelfDestruct() {
    engine::Destroy(gameObject());
}

RW_COMPONENT(Thing) {
    r.Field("pauseTime", &Thing::pauseTime)
        .Field("targetPosGlobal", &Thing::targetPosGlobal)
        .Field("durationGlobal", &Thing::durationGlobal)
        .Field("clickTab", &Thing::clickTab)
        .Operation("moveToObject", &Thing::moveToObject)
        .Operation("moveToObjects", &Thing::moveToObjects)
        .Operation("SetPos", &Thing::SetPos)
        .Operation("Point", &Thing::Point)
        .Operation("SelfDestruct", &Thing::SelfDestruct);
}

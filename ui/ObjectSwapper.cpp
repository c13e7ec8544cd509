// The stop window's document-block switcher.
#include "ui/ObjectSwapper.h"

#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "ui/GameLinks.h"

namespace {
// Brings one of three document blocks to the front by making it the last sibling, which the
// interface draws on top. The Animate methods start the turning clips, and the Switch methods do
// the reordering; both sets are registered as operations and so can be called by name. The cargo
// and taxi turns also call dataCheck on the window, while the turn to the car documents only reads
// a field from it.
void ToFront(const engine::Ref<engine::GameObject>& block) {
    if (block) block->transform()->SetAsLastSibling();
}
}  // namespace

void ObjectSwapper::SwitchTaxi() {
    ToFront(TaxiBlock);
}
void ObjectSwapper::SwitchCar() {
    ToFront(CarBlock);
}
void ObjectSwapper::SwitchCargo() {
    ToFront(CargoBlock);
}

// Resets the animator so that a new turn does not carry on from a clip still in progress.
void ObjectSwapper::Rewind() {
    if (animator) animator->Rebind();
}

void ObjectSwapper::Play(const char* state) {
    if (animator) animator->Play(state);
}

void ObjectSwapper::AnimateCargo() {
    Rewind();
    if (parent) ui::CallOn(parent.Get(), "dataCheck", {60});
    Play("TaxiSwitchCargo");
}

void ObjectSwapper::AnimateTaxi() {
    if (parent) ui::CallOn(parent.Get(), "dataCheck", {56});
    Rewind();
    Play("TaxiSwitchLicence");
}

void ObjectSwapper::AnimateDocs() {
    Rewind();
    bool cargo = false;
    // The operation name serves only to find the component that holds isCargo; dataCheck is not
    // run. With no such component cargo stays false and the plain "TaxiSwitchDocs" clip plays.
    if (engine::Component* window = ui::WithOperation(parent.Get(), "dataCheck"))
        cargo = engine::GetField(window, "isCargo").get<bool>();
    Play(cargo ? "TaxiSwitchCargoDocs" : "TaxiSwitchDocs");
}

RW_COMPONENT(ObjectSwapper) {
    r.Field("TaxiBlock", &ObjectSwapper::TaxiBlock)
        .Field("CarBlock", &ObjectSwapper::CarBlock)
        .Field("CargoBlock", &ObjectSwapper::CargoBlock)
        .Field("animator", &ObjectSwapper::animator)
        .Field("parent", &ObjectSwapper::parent)
        .Operation("SwitchTaxi", &ObjectSwapper::SwitchTaxi)
        .Operation("SwitchCar", &ObjectSwapper::SwitchCar)
        .Operation("SwitchCargo", &ObjectSwapper::SwitchCargo)
        .Operation("AnimateCargo", &ObjectSwapper::AnimateCargo)
        .Operation("AnimateTaxi", &ObjectSwapper::AnimateTaxi)
        .Operation("AnimateDocs", &ObjectSwapper::AnimateDocs);
}

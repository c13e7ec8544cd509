// Keeping an element at its parent's origin.
#include "ui/SliderFixer.h"

#include "platform/reflection.h"

void SliderFixer::Fix() {
    transform()->localPosition = {0, 0, 0};
}

void SliderFixer::Start() {
    Fix();
    started_ = true;
    Invoke([this] { Fix(); }, kSettleSeconds);
}

// The first enabling comes before Start, which schedules that one itself.
void SliderFixer::OnEnable() {
    if (started_) Invoke([this] { Fix(); }, kSettleSeconds);
}

RW_COMPONENT(SliderFixer) {}

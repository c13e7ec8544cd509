// A result line.
#include "inspection/IssueBlock.h"

#include "platform/reflection.h"
#include "platform/ui/text.h"

// Zero is a case of its own: the number takes the neutral colour and both thumbs are hidden. A
// value of 10 shows the thumb up, -30 the thumb down.
void IssueBlock::UpdateBlock(int newValue) {
    const engine::Color tint = newValue > 0 ? positiveColor : newValue < 0 ? negativeColor : neutralColor;
    if (value) {
        value->text = std::to_string(newValue);
        value->color = tint;
    }
    if (thumbUp) thumbUp->SetActive(newValue > 0);
    if (thumbDown) thumbDown->SetActive(newValue < 0);
}

void IssueBlock::ChangeText(std::string text) {
    // The closure owns its copy of the text, since the call has long returned when it runs. The
    // title is tested at that later moment, not when the change is queued.
    Invoke(
        [this, text = std::move(text)] {
            if (title) title->text = text;
        },
        0.1f);
}

RW_COMPONENT(IssueBlock) {
    r.Base<MegaBehavior>()
        .Field("positiveColor", &IssueBlock::positiveColor)
        .Field("neutralColor", &IssueBlock::neutralColor)
        .Field("negativeColor", &IssueBlock::negativeColor)
        .Field("value", &IssueBlock::value)
        .Field("title", &IssueBlock::title)
        .Field("thumbUp", &IssueBlock::thumbUp)
        .Field("thumbDown", &IssueBlock::thumbDown)
        .Operation("UpdateBlock", &IssueBlock::UpdateBlock)
        .Operation("ChangeText", &IssueBlock::ChangeText);
}

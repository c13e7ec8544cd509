// The stop summary shown after a verdict: the violations the player missed and the money
// result of the stop (fines, level bonus, penalties, the wanted-person term). It books the
// result into the shift and, on closing, reloads the road or ends the shift.
#pragma once

#include "ui/PopupController.h"
#include "platform/scene_file.h"

class IssueBlock;

namespace engine {
class Text;
class RawImage;
}  // namespace engine

class IssuesMissed : public PopupController {
public:
    engine::Ref<engine::Transform> fineContainer;
    engine::Ref<engine::RawImage> carImage;
    engine::TemplateRef missedItemTemplate;
    engine::Color positiveColor{0.227f, 0.651f, 0.627f, 1};  // #3AA6A0
    engine::Color neutralColor{0.722f, 0.769f, 0.839f, 1};   // #B8C4D6
    engine::Color negativeColor{0.937f, 0.435f, 0.416f, 1};  // #EF6F6A
    engine::Ref<engine::GameObject> issuesSlider;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::GameObject> emptyBlock;
    engine::Ref<engine::GameObject> violatorReleased, goodCheck, perfectCheck, violatorArrestedRed,
        violatorArrestedYellow, violatorArrestedGreen;
    engine::Ref<IssueBlock> finesIssued, rankBonus, fineForArrest, fineForInspection, fineForStopping, violatorCatched;
    engine::Ref<engine::Text> totalMoney;
    engine::Ref<engine::Transform> Panel;
    bool isPerfectCheck = false;
    int totalFines = 0;
    int totalSumWOFinesAndArrests = 0;

    void Start() override;
    void onCloseClick();

    // The ids the missed list shows: from the last missed id to the first, one per fine type.
    static std::vector<int> ListedMissed(const std::vector<int>& missedIssues);

private:
    void ShowMissed();
    void ShowResult();
};

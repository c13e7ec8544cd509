// Scoring and booking a stop.
#include "inspection/IssuesMissed.h"

#include <algorithm>
#include <set>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "inspection/CarStopPopup.h"
#include "inspection/FineItem.h"
#include "inspection/Hephaestus.h"
#include "inspection/IssueBlock.h"
#include "platform/reflection.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/PopupGUI.h"

namespace {

void MissedShow(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

bool MissedHas(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// Walking from the end, the first id met of a type is kept, so the last missed one stands for its
// type. Ids 5, 8, 9 with types 1, 2, 1 give 9, then 8, and 5 is dropped. Each id needs a row in
// the fines table, as the row is read without a test.
std::vector<int> IssuesMissed::ListedMissed(const std::vector<int>& missedIssues) {
    std::vector<int> listed;
    std::set<int> types;
    for (auto it = missedIssues.rbegin(); it != missedIssues.rend(); ++it) {
        const int type = G::O->Dictionary->GetRowData<DictTypes::fines>(*it)->type;
        if (types.insert(type).second) listed.push_back(*it);
    }
    return listed;
}

// ShowMissed has to come first: it sets isPerfectCheck, which ShowResult reads when it picks the
// verdict picture. A container less than 2500 high gets the panel shrunk to 74 %.
void IssuesMissed::Start() {
    ShowMissed();
    ShowResult();
    if (popupGUI && popupGUI->container && Panel)
        if (GetSize(popupGUI->container->gameObject()).y < 2500) Panel->localScale = {0.74f, 0.74f, 1};
}

void IssuesMissed::ShowMissed() {
    PlayerData* profile = G::O->PlayerData.Get();
    // The loop walks a copy of the child list, so taking children away cannot upset the iteration.
    if (fineContainer)
        for (engine::Transform* child : std::vector<engine::Transform*>(fineContainer->children())) {
            child->gameObject()->SetActive(false);
            engine::Destroy(child->gameObject());
        }
    // Without a profile the list is empty, which the code below treats like a stop with nothing
    // missed.
    const std::vector<int> listed = profile ? ListedMissed(profile->missedIssues) : std::vector<int>{};
    // Up to three items are centred on the pivot; from four on the pivot moves to the left edge,
    // so the row extends to the right.
    if (auto* rect = fineContainer ? engine::RectOf(fineContainer->gameObject()) : nullptr)
        rect->pivot.x = listed.size() > 3 ? 0.0f : 0.5f;
    auto parsed = missedItemTemplate.Get();
    for (int id : listed) {
        if (!parsed || !fineContainer) break;
        engine::GameObject* o = engine::Instantiate(*parsed, fineContainer.Get());
        o->transform()->localScale = {1, 1, 1};
        if (auto* item = o->GetComponent<FineItem>()) item->SetFine(id, "FineNew");
    }
    // A single missed id already makes the list non-empty, so this branch means that nothing was
    // missed at all.
    if (listed.empty()) {
        MissedShow(violatorReleased, false);
        MissedShow(goodCheck, false);
        MissedShow(perfectCheck, true);
        MissedShow(emptyBlock, true);
        MissedShow(issuesSlider, false);
        if (description) description->text = G::O->L10n->GetText("you_managed_to_find_all_violations");
        isPerfectCheck = true;
        if (profile) profile->UpdateQuest(9, 1, false, 0);
    }
}

// Adds the stop to the profile's running totals at the end, so it must run once per window: a
// second run would count the same stop twice.
void IssuesMissed::ShowResult() {
    PlayerData* profile = G::O->PlayerData.Get();
    if (!profile) return;
    DataManager& dictionary = *G::O->Dictionary;
    totalFines = 0;
    totalSumWOFinesAndArrests = 0;
    // Each line goes into totalFines, the sum shown; `both` also adds it to the sum that
    // onCloseClick books. Only the fines pass false. Fines of 500, a bonus of 20 and a search
    // penalty show 500 + 20 - 50 = 470 but book -30. Despite its name, the second sum does include
    // the arrest penalty.
    auto line = [&](const engine::Ref<IssueBlock>& block, int value, bool both) {
        totalFines += value;
        if (both) totalSumWOFinesAndArrests += value;
        if (block) block->UpdateBlock(value);
    };
    int fines = 0;
    for (int id : profile->foundIssues) fines += dictionary.GetRowData<DictTypes::fines>(id)->cost;
    line(finesIssued, fines, false);
    line(rankBonus, profile->newLevelData ? profile->newLevelData->bonus : 0, true);
    line(fineForArrest, profile->arrestPenalty ? -100 : 0, true);
    line(fineForInspection, profile->searchPenalty ? -50 : 0, true);
    line(fineForStopping, profile->stopPenalty ? -10 : 0, true);
    // The wanted person counts whether the player found or missed the issue: an arrest gives 10,
    // letting the driver go costs 30. Without that issue the line stays at 0.
    const bool wanted = MissedHas(profile->foundIssues, Hephaestus::kWantedPerson) ||
                        MissedHas(profile->missedIssues, Hephaestus::kWantedPerson);
    line(violatorCatched, wanted ? (profile->isArrest ? 10 : -30) : 0, true);

    // 1.
    if (!profile->isArrest && violatorCatched) violatorCatched->ChangeText(G::O->L10n->GetText("violator_released"));
    // 2.
    if (totalMoney) {
        totalMoney->text = std::to_string(totalFines);
        totalMoney->color = totalFines > 0 ? positiveColor : totalFines < 0 ? negativeColor : neutralColor;
    }
    // 3.
    if (!isPerfectCheck) {
        MissedShow(emptyBlock, false);
        MissedShow(issuesSlider, true);
        MissedShow(perfectCheck, false);
        // Both conditions are strict and use the full missed list, not the one cut to one id per
        // type. Two found and two missed is therefore not a good check, whatever the money.
        const bool good = totalFines > 0 && profile->missedIssues.size() < profile->foundIssues.size();
        MissedShow(goodCheck, good);
        MissedShow(violatorReleased, !good);
    }
    // 4.
    if (profile->isArrest && !profile->arrestPenalty) {
        // This runs last because it overrides the pictures chosen above, the perfect check
        // included. A rightful arrest shows exactly one of the three, by the sign of the total.
        MissedShow(violatorReleased, false);
        MissedShow(goodCheck, false);
        MissedShow(perfectCheck, false);
        MissedShow(violatorArrestedGreen, totalFines > 0);
        MissedShow(violatorArrestedYellow, totalFines == 0);
        MissedShow(violatorArrestedRed, totalFines < 0);
    }
    // 5. The shift's totals.
    profile->totalFines += static_cast<int>(profile->foundIssues.size());
    profile->totalStops += 1;
    if (profile->isSearch) profile->totalSeaches += 1;
    if (profile->isArrest) profile->totalArrests += 1;
    // The profile's own totalFines, raised above, counts found issues; the totalFines added here
    // is this window's money.
    profile->totalMoneyEarned += totalFines;
    // The quest gets the shift's sum so far, so the stop's money has to be added before.
    profile->UpdateQuest(3, profile->totalMoneyEarned, false, 0);
}

void IssuesMissed::onCloseClick() {
    Hide();
    PlayerData* profile = G::O->PlayerData.Get();
    // Booked before the branch below, so the money is counted whether the shift ends or the road
    // is loaded again.
    if (profile) profile->changeMoneyPatrol(totalSumWOFinesAndArrests);
    if (profile && profile->stops <= 0) {
        if (popupGUI) popupGUI->checkDayOver();
        return;
    }
    if (G::O->SceneLoader) G::O->SceneLoader->Load(CarStopPopup::RoadSceneName());
}

// ShowResult resets both sums before use, whereas isPerfectCheck is only ever raised, so it has to
// start as false.
RW_COMPONENT(IssuesMissed) {
    r.Base<PopupController>()
        .Field("fineContainer", &IssuesMissed::fineContainer)
        .Field("carImage", &IssuesMissed::carImage)
        .Field("missedItemTemplate", &IssuesMissed::missedItemTemplate)
        .Field("positiveColor", &IssuesMissed::positiveColor)
        .Field("neutralColor", &IssuesMissed::neutralColor)
        .Field("negativeColor", &IssuesMissed::negativeColor)
        .Field("issuesSlider", &IssuesMissed::issuesSlider)
        .Field("description", &IssuesMissed::description)
        .Field("emptyBlock", &IssuesMissed::emptyBlock)
        .Field("violatorReleased", &IssuesMissed::violatorReleased)
        .Field("goodCheck", &IssuesMissed::goodCheck)
        .Field("perfectCheck", &IssuesMissed::perfectCheck)
        .Field("violatorArrestedRed", &IssuesMissed::violatorArrestedRed)
        .Field("violatorArrestedYellow", &IssuesMissed::violatorArrestedYellow)
        .Field("violatorArrestedGreen", &IssuesMissed::violatorArrestedGreen)
        .Field("finesIssued", &IssuesMissed::finesIssued)
        .Field("rankBonus", &IssuesMissed::rankBonus)
        .Field("fineForArrest", &IssuesMissed::fineForArrest)
        .Field("fineForInspection", &IssuesMissed::fineForInspection)
        .Field("fineForStopping", &IssuesMissed::fineForStopping)
        .Field("violatorCatched", &IssuesMissed::violatorCatched)
        .Field("totalMoney", &IssuesMissed::totalMoney)
        .Field("Panel", &IssuesMissed::Panel)
        .Field("isPerfectCheck", &IssuesMissed::isPerfectCheck)
        .Field("totalFines", &IssuesMissed::totalFines)
        .Field("totalSumWOFinesAndArrests", &IssuesMissed::totalSumWOFinesAndArrests)
        .Operation("onCloseClick", &IssuesMissed::onCloseClick);
}

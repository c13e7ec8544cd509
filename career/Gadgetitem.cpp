// Buying and upgrading a gadget.
#include "career/Gadgetitem.h"

#include <iomanip>
#include <sstream>

#include "career/PlayerData.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/AdsAgent.h"
#include "ui/ButtonAdvanced.h"

namespace {
// Sells a gadget one level at a time and keeps its entry on screen in step. UpdateData reads the
// stored level and the upgrade table for the gadget's type, works out the next level and its
// price, and sets buttons and labels from them. BuyGadget relies on those cached values, so
// UpdateData has to run first, as Start ensures, and it runs again after each purchase. A finished
// rewarded video reaches the same BuyGadget through OnAdsShown. The four tables have different row
// types, which are flattened here into pairs of rate and price.
template <class Row>
void GadgetCollect(std::vector<std::pair<int, int>>& out) {
    for (auto& row : G::O->Dictionary->GetTableData<Row>()) out.emplace_back(row->car_per_min, row->price);
}
// Stream output drops trailing zeros, so 2.5 reads "2.5" and 3.0 reads "3", where std::to_string
// would give "3.000000".
std::string GadgetDecimal(double value) {
    std::ostringstream ss;
    ss << value;
    return ss.str();
}
}  // namespace

std::string Gadgetitem::LevelVariable(GadgetTypes type) {
    switch (type) {
        case GadgetTypes::RadarFollowing:
            return "following_radar";
        case GadgetTypes::RadarOpposite:
            return "opposite_radar";
        case GadgetTypes::CameraFollowng:
            return "following_camera";
        case GadgetTypes::CameraOpposite:
            return "opposite_camera";
        default:
            return "";
    }
}

// Nothing sorts the rows, and UpdateData takes the row at n - 1 for level n, so each table must
// list its levels in ascending order.
std::vector<Gadgetitem::UpgradeRow> Gadgetitem::UpgradeRows() const {
    std::vector<std::pair<int, int>> raw;
    switch (gadgetType) {
        case GadgetTypes::RadarFollowing:
            GadgetCollect<DictTypes::following_radar_upgrade>(raw);
            break;
        case GadgetTypes::RadarOpposite:
            GadgetCollect<DictTypes::opposite_dir_radar_upgrade>(raw);
            break;
        case GadgetTypes::CameraFollowng:
            GadgetCollect<DictTypes::following_camera_upgrade>(raw);
            break;
        case GadgetTypes::CameraOpposite:
            GadgetCollect<DictTypes::opposite_dir_camera_upgrade>(raw);
            break;
        default:
            break;
    }
    std::vector<UpgradeRow> rows;
    for (auto& [rate, cost] : raw) rows.push_back({rate, cost});
    return rows;
}

void Gadgetitem::Start() {
    // Names, descriptions and icons of the six entries.
    struct Look {
        const char* name;
        const char* desc;
        const char* glyph;
    };
    // Indexed by the numeric value of GadgetTypes, so the order here must follow the enum.
    static const Look kLooks[] = {
        {"gadget_radar_following", "gadget_radar_following_desc", "\uf0e4"},
        {"gadget_radar_opposite", "gadget_radar_opposite_desc", "\uf0e4"},
        {"gadget_camera_following", "gadget_camera_following_desc", "\uf03d"},
        {"gadget_camera_opposite", "gadget_camera_opposite_desc", "\uf03d"},
        {"gadget_alcotester", "gadget_alcotester_desc", "\uf0fc"},
        {"gadget_pda", "gadget_pda_desc", "\uf10a"},
    };
    const auto index = static_cast<size_t>(gadgetType);
    // A negative type would turn into a huge size_t and fail this check as well, leaving the texts
    // and icon as they are.
    if (index < std::size(kLooks)) {
        LocalizationManager& l10n = *G::O->L10n;
        if (gadgetName) gadgetName->text = l10n.GetText(kLooks[index].name);
        if (gadgetDesc) gadgetDesc->text = l10n.GetText(kLooks[index].desc);
        if (gadgetIcon)
            if (auto* glyph = gadgetIcon->gameObject()->GetComponentInChildren<engine::Text>())
                glyph->text = kLooks[index].glyph;
    }
    // Runs last because an owned gadget's description is replaced there by its current checking
    // rate.
    UpdateData();
}

void Gadgetitem::OnDestroy() {
    // The listener captures this entry and must not outlive it.
    if (adsListener_ && G::O && G::O->AdsAgent) G::O->AdsAgent->OnAdsEvent.RemoveListener(adsListener_);
    adsListener_ = 0;
}

void Gadgetitem::SetUpgradeEnabled(const engine::Ref<engine::GameObject>& button, bool enabled) {
    if (!button) return;
    if (auto* advanced = button->GetComponent<ButtonAdvanced>()) advanced->isEnabled = enabled;
    // A disabled button is dimmed rather than hidden; UpdateData decides separately which buttons
    // are active.
    if (auto* group = button->GetComponent<engine::CanvasGroup>()) group->alpha = enabled ? 1.0f : 0.3f;
}

void Gadgetitem::UpdateData() {
    const std::string variable = LevelVariable(gadgetType);
    if (!variable.empty()) {
        price = 0;
        std::vector<UpgradeRow> rows = UpgradeRows();
        level = G::O->Metrics->GetVariable(variable).AsInt();
        nextLevel = level + 1;
        maxLevel = static_cast<int>(rows.size());
        // At the top level the next level falls back to the current one, which canUpgrade reads
        // below as nothing left to buy: with 5 rows and level 5, 6 becomes 5.
        if (nextLevel > maxLevel) nextLevel = maxLevel;
        // With an empty table nextLevel is 0, and the check keeps the index from going below the
        // first row.
        if (nextLevel >= 1) price = rows[static_cast<size_t>(nextLevel - 1)].price;
        // A level above the number of rows has no rate to show, so the description stays
        // unchanged.
        if (level > 0 && gadgetDesc && level <= maxLevel) {
            std::string text = G::O->L10n->GetText("cars_checking_number");
            // The table keeps the rate in tenths: a car_per_min of 25 is shown as 2.5 in place of
            // the "@@1" marker in the localized text.
            const std::string value = "<color=#9FFF9F>" +
                                      GadgetDecimal(rows[static_cast<size_t>(level - 1)].car_per_min / 10.0) +
                                      "</color>";
            if (auto at = text.find("@@1"); at != std::string::npos) text.replace(at, 3, value);
            gadgetDesc->text = text;
        }
    } else {
        // Entries without levels keep level and nextLevel as they were, 0 by default, which leaves
        // the buy button on show, and BuyGadget turns them away.
        price = 0;
    }
    const bool canUpgrade = level != nextLevel;
    SetUpgradeEnabled(upgradeButton, canUpgrade);
    SetUpgradeEnabled(upgradeAdsButton, canUpgrade);
    const int money = G::O->PlayerData->money;
    if (level == 0) {
        if (buyButton) buyButton->SetActive(true);
        if (upgradeButton) upgradeButton->SetActive(false);
        if (upgradeAdsButton) upgradeAdsButton->SetActive(false);
    } else {
        if (buyButton) buyButton->SetActive(false);
        // The coin and video buttons take turns: at a price of 300, a player with 200 coins gets
        // the video button and one with exactly 300 gets the coin button.
        const bool tooPoor = price != 0 && money < price;
        if (upgradeButton) upgradeButton->SetActive(!tooPoor);
        if (upgradeAdsButton) upgradeAdsButton->SetActive(tooPoor);
    }
    const std::string priceText =
        "<size=68><voffset=-7px><sprite name=\"MoneyIconSmall\"></voffset></size> " + std::to_string(price);
    if (buyPrice) buyPrice->text = priceText;
    if (upgradePrice) upgradePrice->text = priceText;
    if (levelText)
        levelText->text = maxLevel > 0 ? std::to_string(level) + " / " + std::to_string(maxLevel) : "";
}

void Gadgetitem::BuyGadget(bool isAds) {
    // Stops at the top level and also for entries without levels, whose price is 0.
    if (level >= maxLevel || price <= 0) return;
    PlayerData& profile = *G::O->PlayerData;
    if (profile.money < price && !isAds) return;
    ++level;
    profile.changeMoney(-price);
    // The new level must be stored before UpdateData, which reads it back from this variable and
    // would otherwise return to the old one.
    G::O->Metrics->SetVariable(LevelVariable(gadgetType), level);
    UpdateData();
}

void Gadgetitem::onButtonAds() {
    if (!G::O->AdsAgent) return;
    // Subscribes once however often the button is tapped, so one finished video buys one level.
    if (!adsListener_)
        adsListener_ =
            G::O->AdsAgent->OnAdsEvent.AddListener([this](AdsStatus status) { OnAdsShown(status); });
    G::O->AdsAgent->ShowRewardedVideo();
}

void Gadgetitem::OnAdsShown(AdsStatus status) {
    if (status != AdsStatus::RewardVideoFinished) return;
    BuyGadget(true);
    // Unsubscribed after the purchase, so that a later video started from another entry does not
    // buy a level here too; the next tap on this entry's video button subscribes again.
    if (adsListener_ && G::O->AdsAgent) G::O->AdsAgent->OnAdsEvent.RemoveListener(adsListener_);
    adsListener_ = 0;
}

RW_COMPONENT(Gadgetitem) {
    r.Base<MegaBehavior>()
        .Field("gadgetType", &Gadgetitem::gadgetType)
        .Field("level", &Gadgetitem::level)
        .Field("nextLevel", &Gadgetitem::nextLevel)
        .Field("maxLevel", &Gadgetitem::maxLevel)
        .Field("price", &Gadgetitem::price)
        .Field("buyButton", &Gadgetitem::buyButton)
        .Field("upgradeButton", &Gadgetitem::upgradeButton)
        .Field("upgradeAdsButton", &Gadgetitem::upgradeAdsButton)
        .Field("gadgetIcon", &Gadgetitem::gadgetIcon)
        .Field("gadgetName", &Gadgetitem::gadgetName)
        .Field("gadgetDesc", &Gadgetitem::gadgetDesc)
        .Field("buyPrice", &Gadgetitem::buyPrice)
        .Field("upgradePrice", &Gadgetitem::upgradePrice)
        .Field("levelText", &Gadgetitem::levelText)
        .Operation("UpdateData", &Gadgetitem::UpdateData)
        .Operation("BuyGadget", &Gadgetitem::BuyGadget)
        .Operation("onButtonAds", &Gadgetitem::onButtonAds)
        .Operation("OnAdsShown", &Gadgetitem::OnAdsShown);
}

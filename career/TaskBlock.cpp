// Drawing of one quest block.
#include "career/TaskBlock.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "career/PlayerData.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {
// Draws a quest block from three stored values: taskID picks the quests row, indexNumber picks the
// progress variable, and isLocked decides what is hidden. Init stores them and calls Redraw, which
// sets the progress, badges, icon, description and lock in turn. The lock step comes last because
// it overrides visibility chosen by the icon step. Scene references may be null and are then
// skipped, but taskID has to name an existing quests row.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void TaskBlock::Init(int taskId, bool isLockedValue, int indexNumberValue) {
    taskID = taskId;
    isLocked = isLockedValue;
    indexNumber = indexNumberValue;
    Redraw();
}

void TaskBlock::Redraw() {
    // Progress belongs to the block's number, not to the quest's id.
    const int progress = G::O->Metrics->GetVariable(PlayerData::TaskProgressName(indexNumber)).AsInt();
    DataManager& dictionary = *G::O->Dictionary;
    LocalizationManager& l10n = *G::O->L10n;
    auto quest = dictionary.GetRowData<DictTypes::quests>(taskID);

    if (progressText) progressText->text = std::to_string(progress) + " / " + std::to_string(quest->number);

    // Progress past the target also counts as complete, and the text isn't capped: 5 of 3 reads "5
    // / 3".
    const bool complete = progress >= quest->number;
    SetShown(completedBadge, complete);
    SetShown(completedBadgeCheck, complete);
    if (taskInner) taskInner->alpha = complete ? 0.3f : 1.0f;

    if (taskImage) {
        // Tint and scale are reset first, since an earlier quest of another type may have left its
        // own on the same image.
        taskImage->color = engine::Color::White();
        taskImage->transform()->localScale = {1, 1, 1};
        if (quest->type == 1) {
            taskImage->sprite = "Fines/" + dictionary.GetRowData<DictTypes::fines>(quest->fine_id)->pic;
            taskImage->transform()->localScale = {0.75f, 0.75f, 0.75f};
            SetShown(violationBack, true);
        } else if (quest->type == 8) {
            taskImage->sprite = CategoryIcon(quest->car_type);
        } else {
            // A negative type turns into a huge index, so the one bound check covers both ends and
            // yields an empty sprite name.
            const auto index = static_cast<size_t>(quest->type);
            taskImage->sprite = index < violationIcons.size() ? violationIcons[index] : "";
            if (quest->type == 2)
                taskImage->color =
                    HexToColor(dictionary.GetRowData<DictTypes::car_colors>(quest->color_id)->code);
        }
    }

    if (descText) {
        std::string text = l10n.GetText("quest_type_" + std::to_string(quest->type));
        if (quest->type == 2) {
            const std::string colour = l10n.GetText<L10nTypes::car_colors>(quest->color_id);
            // Only the first marker is replaced; a text without it stays as it is.
            if (auto at = text.find("@@1"); at != std::string::npos) text.replace(at, 3, colour);
        }
        descText->text = text;
    }

    SetShown(Lock, isLocked);
    for (auto& object : HideOnLock) SetShown(object, !isLocked);
    // Runs after the loop, which would show the backing for any quest type if it is listed in
    // HideOnLock; this also clears it after an earlier type 1 quest.
    if (!isLocked) SetShown(violationBack, quest->type == 1);
}

// A category quest keeps a licence category (1 = A ... 4 = D), not a vehicle class, so its icon
// is the category's own: "LicenseCategory/A" to "LicenseCategory/D".
std::string TaskBlock::CategoryIcon(int category) {
    static const char* const kLetters[] = {"A", "B", "C", "D"};
    if (category < 1 || category > 4) return "";
    return std::string("LicenseCategory/") + kLetters[category - 1];
}

engine::Color TaskBlock::HexToColor(std::string hex) {
    hex.erase(std::remove(hex.begin(), hex.end(), '#'), hex.end());
    const bool digitsOnly =
        std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); });
    // An empty string passes the digit test and is stopped by the length. Checking first also
    // keeps signs, spaces and "0x" away from std::stoi, which would accept them.
    if (!digitsOnly || (hex.size() != 6 && hex.size() != 8))
        throw std::invalid_argument("Not a colour: '" + hex + "'");
    // Reads two digits as 0 to 1: in "FF8000" the pair at 2 is 80, so 128 / 255, about 0.5.
    auto channel = [&hex](size_t at) {
        return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f};
}

RW_COMPONENT(TaskBlock) {
    r.Base<MegaBehavior>()
        .Field("progressText", &TaskBlock::progressText)
        .Field("descText", &TaskBlock::descText)
        .Field("taskImage", &TaskBlock::taskImage)
        .Field("taskInner", &TaskBlock::taskInner)
        .Field("completedBadge", &TaskBlock::completedBadge)
        .Field("completedBadgeCheck", &TaskBlock::completedBadgeCheck)
        .Field("Lock", &TaskBlock::Lock)
        .Field("violationBack", &TaskBlock::violationBack)
        .Field("HideOnLock", &TaskBlock::HideOnLock)
        .Field("violationIcons", &TaskBlock::violationIcons)
        .Field("taskID", &TaskBlock::taskID)
        .Field("isLocked", &TaskBlock::isLocked)
        .Field("indexNumber", &TaskBlock::indexNumber)
        .Operation("Init", &TaskBlock::Init);
}

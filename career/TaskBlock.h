// One quest on the profile screen: its progress, description and icon, with the completed
// badge and the lock drawn over it.
#pragma once

#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"
#include "platform/math.h"

namespace engine {
class Text;
class Image;
class CanvasGroup;
}  // namespace engine

class TaskBlock : public MegaBehavior {
public:
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::Image> taskImage;
    engine::Ref<engine::CanvasGroup> taskInner;
    engine::Ref<engine::GameObject> completedBadge;
    engine::Ref<engine::GameObject> completedBadgeCheck;
    engine::Ref<engine::GameObject> Lock;
    engine::Ref<engine::GameObject> violationBack;
    std::vector<engine::Ref<engine::GameObject>> HideOnLock;
    std::vector<std::string> violationIcons;  // icon sprite per quest type

    int taskID = 0;
    bool isLocked = false;
    int indexNumber = 1;

    // Stores the quest, the lock and the block's number (1 to 3) and redraws.
    void Init(int taskId, bool isLockedValue, int indexNumberValue);
    void Redraw();

    // The icon of a licence category quest: "LicenseCategory/" + the category's letter; "" for a
    // number that is no category.
    static std::string CategoryIcon(int category);
    // "#RRGGBB" or "RRGGBBAA" (a "#" anywhere is dropped); alpha is 255 unless given.
    // Anything else than six or eight hexadecimal digits fails with std::invalid_argument.
    static engine::Color HexToColor(std::string hex);
};

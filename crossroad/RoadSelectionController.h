// The road roulette shown before every shift: a strip of road pictures scrolls past a pointer,
// slows down and stops; the road under the pointer is loaded. When the countdown of shifts
// until the next crossroad has run out, the strip holds crossroads and the next crossroad of the
// progression is placed where the strip will stop.
#pragma once

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "platform/scene_file.h"
#include "ui/PopupController.h"

namespace engine {
class Text;
class Animator;
}  // namespace engine

class RoadSelectionController : public PopupController {
public:
    engine::TemplateRef roadPicture;  // one picture of the strip
    engine::Ref<engine::Transform> roadsContainer;
    engine::Ref<engine::Text> roadNameText;
    engine::Ref<engine::Animator> tickArrows;
    int ticksCount = 0;
    float stepTime = 0.02f;
    float currentTime = 0;
    int ticksTarget = 38;
    bool isShuffling = true;
    bool isRoadSelected = true;
    DataManager::Rows<DictTypes::scene_matching> roadsList;
    DataManager::Rows<DictTypes::crossroad_scenes> roadsListTraffic;
    std::vector<std::string> roadNames;
    std::string sceneName;

    void Start() override;
    void Update() override;
    void startShuffle();
    void gotoScene();

    // The patrol strip before shuffling: road ids in this order.
    static const std::vector<int>& PatrolStrip();
    // The crossroad strip before the spin: the ids in table order, with `nextLevel` written into
    // the slot that stands under the pointer after `ticks` steps (when nextLevel < the count).
    static std::vector<int> CrossroadStrip(std::vector<int> ids, int nextLevel, int ticks, bool& forced);
    // The row id a picture stands for ("ROAD12" -> 12); 0 when the name has no digits.
    static int IdFromName(const std::string& pictureName);
    // Times a randomly chosen picture moves to the end of the strip.
    static constexpr int kShuffleMoves = 151;
    static constexpr float kStepGrowth = 1.08f;

private:
    bool CrossroadShift() const;
    void AddPicture(int id, const std::string& sprite, const std::string& label);
    void Choose();
};

// One card of the wanted list on the profile screen: name, crime, reward, the dangerous ribbon
// and the suspect's document-style face; a caught suspect is faded and marked.
#pragma once

#include "data/MetricsTypes.h"
#include "foundation/MegaBehavior.h"

namespace engine {
class Text;
class RawImage;
class CanvasGroup;
}  // namespace engine

class SuspectItem : public MegaBehavior {
public:
    engine::Ref<engine::CanvasGroup> suspectCard;
    engine::Ref<engine::GameObject> bustedBlock;
    engine::Ref<engine::Text> suspectName, suspectCrime, suspectReward;
    engine::Ref<engine::GameObject> dangerousRibbon;
    engine::Ref<engine::RawImage> suspectPhoto;

    void Init(const MetricsTypes::suspects& suspectData);
};

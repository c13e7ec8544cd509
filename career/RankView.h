// Shows a rank: its localized name and its shoulder straps, the sprite of `strapsSheet` named
// like the rank's `straps` (the last match wins; without one the image keeps its sprite).
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

void ShowRank(int rank, const engine::Ref<engine::Text>& rankName,
              const engine::Ref<engine::Image>& strapsImage, const std::vector<std::string>& strapsSheet);

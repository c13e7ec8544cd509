// The window icon: a patrol badge drawn procedurally (navy shield, amber rim, white star).
#pragma once

#include <cstdint>
#include <vector>

namespace engine::sdl {

// size × size pixels, row by row from the top, each 0xAARRGGBB.
std::vector<uint32_t> BadgeIconPixels(int size);

}  // namespace engine::sdl

// Which point lights can reach each cell of a grid laid on the ground (x and z) under the
// lights of a frame. A light reaches only the columns its sphere of reach passes through, so
// the lit shader leaves out every other light at a pixel: on a road lit by a row of lamps a
// pixel pays for the one or two lamps near it instead of all of them. A light left out adds
// nothing at that pixel anyway, so the picture stays the same.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace engine::sdl {

class LightGrid {
public:
    static constexpr int kMaxCells = 128;  // per side
    static constexpr float kMinCell = 1.0f;

    struct Sphere {
        Vec3 centre;
        float radius;
    };

    // The masks (bit i: light i) for up to 32 lights. The grid covers the lights' reach on x
    // and z with square cells; outside it no light reaches.
    void Build(const std::vector<Sphere>& lights);

    int columns() const { return columns_; }  // along x
    int rows() const { return rows_; }        // along z
    float originX() const { return originX_; }
    float originZ() const { return originZ_; }
    float cell() const { return cell_; }
    // Row by row from the lowest z, as the texels of a texture.
    const std::vector<std::uint32_t>& masks() const { return masks_; }
    // The lights that may reach a point (0 outside the grid).
    std::uint32_t MaskAt(Vec3 point) const;

private:
    int columns_ = 1, rows_ = 1;
    float originX_ = 0, originZ_ = 0, cell_ = kMinCell;
    std::vector<std::uint32_t> masks_{0u};
};

}  // namespace engine::sdl

// The point lights of each ground cell, from the discs their spheres of reach cast on x and z.
#include "platform/sdl/light_grid.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

void LightGrid::Build(const std::vector<Sphere>& lights) {
    const size_t count = std::min<size_t>(lights.size(), 32);
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (size_t i = 0; i < count; ++i) {
        const Sphere& s = lights[i];
        if (!(s.radius > 0) || !std::isfinite(s.radius) || !std::isfinite(s.centre.x) || !std::isfinite(s.centre.z))
            continue;
        minX = std::min(minX, s.centre.x - s.radius), maxX = std::max(maxX, s.centre.x + s.radius);
        minZ = std::min(minZ, s.centre.z - s.radius), maxZ = std::max(maxZ, s.centre.z + s.radius);
    }
    if (minX > maxX) {  // no light
        columns_ = rows_ = 1;
        originX_ = originZ_ = 0;
        cell_ = kMinCell;
        masks_.assign(1, 0u);
        return;
    }
    // A margin all round, so a point at the edge of a light's reach is inside the grid however
    // its position rounds.
    const float margin = 1e-3f * std::max({1.0f, maxX - minX, maxZ - minZ});
    minX -= margin, minZ -= margin, maxX += margin, maxZ += margin;
    cell_ = std::max({kMinCell, (maxX - minX) / kMaxCells, (maxZ - minZ) / kMaxCells}) * 1.0001f;
    originX_ = minX, originZ_ = minZ;
    columns_ = std::clamp(static_cast<int>(std::ceil((maxX - minX) / cell_)), 1, kMaxCells);
    rows_ = std::clamp(static_cast<int>(std::ceil((maxZ - minZ) / cell_)), 1, kMaxCells);
    masks_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0u);
    for (size_t i = 0; i < count; ++i) {
        const Sphere& s = lights[i];
        if (!(s.radius > 0) || !std::isfinite(s.radius) || !std::isfinite(s.centre.x) || !std::isfinite(s.centre.z))
            continue;
        const std::uint32_t bit = 1u << i;
        // Cells whose square comes within the radius of the centre (a little more, for the
        // rounding of positions near a cell's edge).
        const float reach = s.radius * 1.001f + 1e-4f;
        int c0 = std::max(static_cast<int>(std::floor((s.centre.x - reach - originX_) / cell_)), 0);
        int c1 = std::min(static_cast<int>(std::floor((s.centre.x + reach - originX_) / cell_)), columns_ - 1);
        int r0 = std::max(static_cast<int>(std::floor((s.centre.z - reach - originZ_) / cell_)), 0);
        int r1 = std::min(static_cast<int>(std::floor((s.centre.z + reach - originZ_) / cell_)), rows_ - 1);
        for (int r = r0; r <= r1; ++r) {
            float z0 = originZ_ + static_cast<float>(r) * cell_;
            float dz = std::max({z0 - s.centre.z, 0.0f, s.centre.z - (z0 + cell_)});
            for (int c = c0; c <= c1; ++c) {
                float x0 = originX_ + static_cast<float>(c) * cell_;
                float dx = std::max({x0 - s.centre.x, 0.0f, s.centre.x - (x0 + cell_)});
                if (dx * dx + dz * dz <= reach * reach)
                    masks_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)] |= bit;
            }
        }
    }
}

std::uint32_t LightGrid::MaskAt(Vec3 point) const {
    float fx = std::floor((point.x - originX_) / cell_), fz = std::floor((point.z - originZ_) / cell_);
    if (!(fx >= 0) || !(fz >= 0) || fx >= static_cast<float>(columns_) || fz >= static_cast<float>(rows_)) return 0;
    return masks_[static_cast<size_t>(fz) * static_cast<size_t>(columns_) + static_cast<size_t>(fx)];
}

}  // namespace engine::sdl

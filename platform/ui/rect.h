// Axis-aligned rectangles for the interface tree (x, y is the lower-left corner, y up).
#pragma once

#include <algorithm>

#include "platform/math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }

    // Edges included, so a tap exactly on a shared border hits both rectangles' tests alike.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    // The common part of two rectangles (empty, with zero size, when they do not meet).
    constexpr Rect Intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
        return MinMax(x0, y0, x1, y1);
    }
    constexpr bool operator==(const Rect&) const = default;
};

// One component of a vector by axis: 0 is x, 1 is y.
constexpr float AxisValue(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
constexpr float& AxisRef(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Insets in canvas units, as layout groups use them.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

// Where content sits inside a rectangle; also a text's alignment.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0, 0.5 or 1: the anchor's place along x (left to right) and along y (bottom to top).
// Values outside the nine anchors (a bad number in a file) read as the nearest one.
constexpr int AnchorIndex(TextAnchor a) {
    return std::clamp(static_cast<int>(a), 0, 8);
}
constexpr float AnchorFractionX(TextAnchor a) {
    return AnchorIndex(a) % 3 * 0.5f;
}
constexpr float AnchorFractionY(TextAnchor a) {
    return 1.0f - AnchorIndex(a) / 3 * 0.5f;
}

}  // namespace engine

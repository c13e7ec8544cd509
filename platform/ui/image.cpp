// Images: sprite lookup, aspect and the fill geometry.
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_sheet.h"

namespace engine {
namespace {

// Turns an image's sprite, rectangle and fill settings into a triangle mesh in local space.
// BuildMesh takes the area from DrawRect, which may narrow it to the aspect of the sprite, then
// emits one quad for whole or straight fills and a triangle fan for radial ones. Radial fills are
// worked out on the square [-1, 1]^2 and only then stretched onto the rectangle, so their angles
// belong to the square and not to the element's real proportions. An empty rectangle, or a Filled
// image with an amount of zero, gives an empty mesh.
void AddQuad(Image::Mesh& m, Rect r, Rect uv) {
    int base = static_cast<int>(m.positions.size());
    m.positions.insert(
        m.positions.end(),
        {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}});
    m.uvs.insert(
        m.uvs.end(),
        {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A point of the square [-1, 1]^2 seen from `c` in the direction of `degrees`, on its border.
Vec2 BorderPoint(Vec2 c, float degrees) {
    float a = degrees * kDeg2Rad;
    Vec2 d{std::cos(a), std::sin(a)};
    float t = 1e9f;
    // The ray leaves through the nearer of the two sides it heads for, so the smaller distance
    // wins; an axis with almost no movement is skipped to avoid dividing by zero. From (0, 0) at
    // 45 degrees both give t = 1.414, the point (1, 1).
    if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? 1.0f : -1.0f) - c.x) / d.x);
    if (std::fabs(d.y) > 1e-6f) t = std::min(t, ((d.y > 0 ? 1.0f : -1.0f) - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

// The fan of a radial fill in the square [-1, 1]^2: the centre, the start angle and the sweep
// (negative for clockwise) in degrees.
std::vector<Vec2> RadialFan(Vec2 c, float start, float sweep) {
    std::vector<float> angles{start};
    // Corners crossed by the sweep keep the fan on the square's border.
    for (Vec2 corner : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{-1, -1}, Vec2{1, -1}}) {
        Vec2 d = corner - c;
        // A centre that lies on this corner has no direction towards it.
        if (d.Length() < 1e-6f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        // The corner's angle measured from the start in the sweep's direction, in [0, 360).
        float rel = std::fmod((sweep >= 0 ? a - start : start - a) + 720.0f, 360.0f);
        // Corners at the very start or end are left out: those angles are in the list anyway and
        // would only add triangles without area.
        if (rel > 1e-4f && rel < std::fabs(sweep) - 1e-4f)
            angles.push_back(start + (sweep >= 0 ? rel : -rel));
    }
    angles.push_back(start + sweep);
    // Corners were collected in table order. Only they are sorted; the start and end angles keep
    // their places at both ends.
    std::sort(angles.begin() + 1, angles.end() - 1,
              [sweep](float x, float y) { return sweep >= 0 ? x < y : x > y; });
    std::vector<Vec2> fan{c};
    for (float a : angles) fan.push_back(BorderPoint(c, a));
    return fan;
}

}  // namespace

float Image::Mesh::Area() const {
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = positions[static_cast<size_t>(indices[i])],
             b = positions[static_cast<size_t>(indices[i + 1])],
             c = positions[static_cast<size_t>(indices[i + 2])];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

const Sprite* Image::FindSprite() const {
    return sprite.empty() ? nullptr : SpriteSheet::Find(sprite);
}

void Image::SetNativeSize() {
    const Sprite* s = FindSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // Closes the anchors onto the minimum one, so a stretched element loses its stretch.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = s->size;
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    const Sprite* s = FindSprite();
    // The size and empty checks must come before the ratios, which divide by both heights.
    if (!preserveAspect || !s || s->size.x <= 0 || s->size.y <= 0 || r.empty()) return r;
    float spriteRatio = s->size.x / s->size.y, rectRatio = r.width / r.height;
    // A 200x100 sprite in a 100x100 rectangle compares 2 with 1, so the height drops to 50; a
    // pivot.y of 0.5 then moves y by 25, while 0 keeps the lower edge.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * rt->pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * rt->pivot.x;
        r.width = w;
    }
    return r;
}

Image::Mesh Image::BuildMesh() const {
    Mesh m;
    Rect r = DrawRect();
    if (r.empty()) return m;
    if (type != Type::Filled) {
        AddQuad(m, r, {0, 0, 1, 1});
        return m;
    }
    float amount = Clamp01(fillAmount);
    if (amount <= 0) return m;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        bool horizontal = fillMethod == FillMethod::Horizontal;
        bool fromFar = fillOrigin == 1;
        Rect uv{0, 0, 1, 1};
        if (horizontal) {
            float w = r.width * amount;
            // The far edge is read before the width is cut, since it depends on that width. With
            // width 100 and amount 0.25, x moves by 75 and uv.x starts at 0.75: the picture is
            // uncovered, not squeezed.
            if (fromFar) r.x = r.xMax() - w, uv.x = 1 - amount;
            r.width = w;
            uv.width = amount;
        } else {
            float h = r.height * amount;
            if (fromFar) r.y = r.yMax() - h, uv.y = 1 - amount;
            r.height = h;
            uv.height = amount;
        }
        AddQuad(m, r, uv);
        return m;
    }
    Vec2 centre;
    float inward = 0, sweep = 0;
    // The double remainder also brings negative origins into 0..3: -1 becomes 3 and 5 becomes 1.
    int o = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial90) {
        static const Vec2 kCorners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        centre = kCorners[o];
        // The direction from the corner to the middle of the square: (-1, -1) gives 45 degrees.
        inward = std::atan2(-centre.y, -centre.x) * kRad2Deg;
        sweep = 90;
    } else if (fillMethod == FillMethod::Radial180) {
        static const Vec2 kEdges[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        centre = kEdges[o];
        inward = std::atan2(-centre.y, -centre.x) * kRad2Deg;
        sweep = 180;
    } else {
        static const float kStarts[] = {-90, 0, 90, 180};
        centre = {0, 0};
        inward = kStarts[o];
        sweep = 360;
    }
    // Radial360 starts at its origin; the others start at one side of their inward direction.
    float half = fillMethod == FillMethod::Radial360 ? 0 : sweep * 0.5f;
    // Clockwise means falling angles, so it begins at the high side: a bottom-left Radial90 runs
    // from 90 to 0, and counterclockwise from 0 to 90.
    float start = fillClockwise ? inward + half : inward - half;
    std::vector<Vec2> fan = RadialFan(centre, start, (fillClockwise ? -sweep : sweep) * amount);
    int base = static_cast<int>(m.positions.size());
    for (Vec2 p : fan) {
        Vec2 uv{(p.x + 1) * 0.5f, (p.y + 1) * 0.5f};
        m.uvs.push_back(uv);
        m.positions.push_back({r.x + uv.x * r.width, r.y + uv.y * r.height});
    }
    // Each triangle shares point 0, the centre, so n points give n - 2 triangles.
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i)
        m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    return m;
}

}  // namespace engine

using engine::Image;
RW_COMPONENT(Image) {
    r.Base<engine::Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Operation("SetNativeSize", &Image::SetNativeSize);
}

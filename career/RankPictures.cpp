// Drawing the shoulder straps and the player's portrait with the software canvas.
#include "career/RankPictures.h"

#include <algorithm>
#include <cmath>

#include "inspection/FacePainter.h"
#include "platform/render/pixel_canvas.h"
#include "platform/render/textures.h"

namespace rankpictures {
namespace {

using StrapRgb = engine::PixelCanvas::Rgb;

// The colours of the art guide: the strap's field, the red piping and lines, the gold.
const StrapRgb kStrapField = engine::PixelCanvas::Hex(0x3B4050);
const StrapRgb kStrapFieldShade = engine::PixelCanvas::Hex(0x323644);
const StrapRgb kStrapRed = engine::PixelCanvas::Hex(0xD9534F);
const StrapRgb kStrapGold = engine::PixelCanvas::Hex(0xF2A541);
const StrapRgb kStrapGoldShade = engine::PixelCanvas::Hex(0xCE8C37);  // the gold 15 % darker

// Strap space: 256 x 112, the shoulder's edge on the left, the button end on the right.
constexpr float kStrapLeft = 6, kStrapTop = 10, kStrapBottom = 102, kStrapShoulder = 206, kStrapTip = 250;
constexpr float kStrapMid = (kStrapTop + kStrapBottom) / 2;
// Width of the rim: DrawStrap fills the outline twice, the second time shrunk by this much.
constexpr float kStrapPiping = 6;
// Where the insignia sit: `along` 0..1 runs from here to the start of the button end.
constexpr float kInsigniaFrom = 20, kInsigniaTo = 200, kInsigniaHalfHeight = 38;

// Places strap space on a canvas: a scale, an offset and an optional left-right mirror.
struct StrapPen {
    // A reference, so a pen must not outlive its canvas.
    engine::PixelCanvas& k;
    float ox = 0, oy = 0, scale = 1;
    bool mirror = false;
    // Mirroring reverses left and right, so code that needs a box takes the smaller and larger X
    // itself. With ox 125 and scale 0.2, the shoulder edge at 6 lands at 175 and the tip at 250
    // lands at 126.2.
    float X(float sx) const { return ox + (mirror ? kStrapsWidth - sx : sx) * scale; }
    float Y(float sy) const { return oy + sy * scale; }
    float S(float length) const { return length * scale; }
};

// The strap's outline as a convex polygon in strap space, grown by `grow`.
float StrapOutlineDistance(float px, float py, float grow) {
    static const float pts[][2] = {{kStrapLeft, kStrapTop},       {kStrapShoulder, kStrapTop}, {kStrapTip, kStrapMid - 18},
                                   {kStrapTip, kStrapMid + 18},   {kStrapShoulder, kStrapBottom},
                                   {kStrapLeft, kStrapBottom}};
    constexpr int n = 6;
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        const float ax = pts[i][0], ay = pts[i][1];
        const float bx = pts[(i + 1) % n][0], by = pts[(i + 1) % n][1];
        // The top edge runs from (6, 10) to (206, 10), which gives the normal (0, -1), pointing up
        // and out. Listing the points the other way round would turn inside and outside over.
        float nx = by - ay, ny = -(bx - ax);  // clockwise on screen (y down): this points outwards
        const float len = std::sqrt(nx * nx + ny * ny);
        nx /= len;
        ny /= len;
        // The largest distance to an edge decides: negative inside, positive outside. At (100, 56)
        // the top and bottom edges are nearest with -46, and a grow of -6 makes the result -40.
        d = std::max(d, (px - ax) * nx + (py - ay) * ny);
    }
    return d - grow;
}

// Fills the strap's shape by turning each canvas point back into strap space and measuring it
// there. The box handed to Fill is that of the ungrown outline; the callers pass 0 and -6, which
// stay within it.
void StrapFillOutline(const StrapPen& pen, float grow, StrapRgb colour) {
    const float x0 = std::min(pen.X(kStrapLeft), pen.X(kStrapTip)), x1 = std::max(pen.X(kStrapLeft), pen.X(kStrapTip));
    pen.k.Fill(x0, pen.Y(kStrapTop), x1, pen.Y(kStrapBottom), colour, [&pen, grow](float x, float y) {
        float sx = (x - pen.ox) / pen.scale;
        if (pen.mirror) sx = kStrapsWidth - sx;
        const float sy = (y - pen.oy) / pen.scale;
        // The distance was measured in strap units, so it is scaled back to canvas units: 10 strap
        // units at scale 0.2 are 2 on the canvas.
        return StrapOutlineDistance(sx, sy, grow) * pen.scale;
    });
}

// A five-pointed star pointing up: the signed distance of a regular star of outer radius r.
float StrapStarDistance(float px, float py, float r) {
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    const float rf = 0.45f;  // inner radius as a part of the outer one
    // Folds the point by symmetry: the left half onto the right, then two reflections across
    // slanted axes, until one edge of the star stands for all ten.
    px = std::abs(px);
    float d1 = std::max(k1x * px + k1y * py, 0.0f);
    px -= 2 * d1 * k1x;
    py -= 2 * d1 * k1y;
    float d2 = std::max(k2x * px + k2y * py, 0.0f);
    px -= 2 * d2 * k2x;
    py -= 2 * d2 * k2y;
    px = std::abs(px);
    // Moves the origin to the star's tip, from which the edge to the inner corner starts.
    py -= r;
    const float bax = rf * -k1y - 0.0f, bay = rf * k1x - 1.0f;
    // The edge vector is for a radius of 1, so h runs up to r and not to 1. For r = 20 the inner
    // corner lies at about (5.3, 7.3) from the centre, which is 9 away, or 0.45 of the radius.
    const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, r);
    const float ex = px - bax * h, ey = py - bay * h;
    const float side = py * bax - px * bay;
    return std::sqrt(ex * ex + ey * ey) * (side < 0 ? -1.0f : 1.0f);
}

// The centre and radius are in canvas units already; the pen supplies only the canvas, and its
// scale, offset and mirror are not applied. The y difference is reversed because the distance
// function takes y as pointing up.
void StrapDrawStar(const StrapPen& pen, float cx, float cy, float r, StrapRgb colour) {
    pen.k.Fill(cx - r, cy - r, cx + r, cy + r, colour,
               [cx, cy, r](float x, float y) { return StrapStarDistance(x - cx, cy - y, r); });
}

float StrapAlongX(float along) {
    return kInsigniaFrom + along * (kInsigniaTo - kInsigniaFrom);
}

// Paints from back to front, so the order of the steps matters. The full outline in the piping
// colour comes first, and the field on top leaves a rim of it 6 units wide.
void DrawStrap(const StrapPen& pen, const StrapInsignia& insignia) {
    StrapFillOutline(pen, 0, insignia.goldPiping ? kStrapGold : kStrapRed);
    StrapFillOutline(pen, -kStrapPiping, kStrapField);
    // The shadow tone along the lower edge gives the cloth some body.
    pen.k.Box(std::min(pen.X(kStrapLeft + kStrapPiping), pen.X(kStrapShoulder)), pen.Y(kStrapBottom - 22),
              std::max(pen.X(kStrapLeft + kStrapPiping), pen.X(kStrapShoulder)), pen.Y(kStrapBottom - kStrapPiping),
              pen.S(4), kStrapFieldShade, 0.6f);
    for (int i = 0; i < insignia.lengthwiseLines; ++i) {
        // One line lies on the middle at y 56, two lie at 43 and 69. A third would fall on the
        // second, since every index after 0 takes the lower place.
        const float y = insignia.lengthwiseLines == 1 ? kStrapMid : kStrapMid + (i == 0 ? -13.0f : 13.0f);
        pen.k.Line(pen.X(kStrapLeft + kStrapPiping + 2), pen.Y(y), pen.X(kStrapShoulder + 8), pen.Y(y), pen.S(6),
                   kStrapRed);
    }
    for (float along : insignia.stripes) {
        const float x = StrapAlongX(along);
        pen.k.Box(std::min(pen.X(x - 5), pen.X(x + 5)), pen.Y(kStrapTop + kStrapPiping),
                  std::max(pen.X(x - 5), pen.X(x + 5)), pen.Y(kStrapBottom - kStrapPiping), 0, kStrapGold);
    }
    // A negative value means no wide stripe, because 0 is itself a position. At 0.22 the centre is
    // 20 + 0.22 * 180 = 59.6, and the stripe reaches from 43.6 to 75.6.
    if (insignia.wideStripe >= 0) {
        const float x = StrapAlongX(insignia.wideStripe);
        pen.k.Box(std::min(pen.X(x - 16), pen.X(x + 16)), pen.Y(kStrapTop + kStrapPiping),
                  std::max(pen.X(x - 16), pen.X(x + 16)), pen.Y(kStrapBottom - kStrapPiping), 0, kStrapGold);
    }
    for (const StrapStar& star : insignia.stars) {
        const float r = star.big ? 20.0f : 14.0f;
        const float cx = pen.X(StrapAlongX(star.along)), cy = pen.Y(kStrapMid + star.across * kInsigniaHalfHeight);
        // The shadow's shift is added on the canvas, after any mirroring, so it falls to the lower
        // right on both shoulders.
        StrapDrawStar(pen, cx + pen.S(1.5f), cy + pen.S(1.5f), pen.S(r), kStrapFieldShade);  // its shadow
        StrapDrawStar(pen, cx, cy, pen.S(r), kStrapGold);
    }
    // The button at the collar's end.
    const float bx = pen.X(kStrapTip - 26), by = pen.Y(kStrapMid);
    pen.k.Ellipse(bx, by, pen.S(13), pen.S(13), kStrapGoldShade);
    pen.k.Ellipse(bx - pen.S(1.5f), by - pen.S(1.5f), pen.S(10), pen.S(10), kStrapGold);
}

// The rank's place among the straps names, 0 for the lowest; -1 for an unknown name.
int StrapRankIndex(const std::string& straps) {
    // The search returns the position in the list, so the list's order is the order of ranks;
    // PaintPortrait derives age and moustache from it.
    const auto& all = AllInsignia();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].straps == straps) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Built on the first call and kept for the rest of the run, which lets InsigniaOf hand out
// pointers into it. Inserting or moving an entry shifts the rank indexes behind PaintPortrait's
// limits of 4 and 8.
const std::vector<StrapInsignia>& AllInsignia() {
    static const std::vector<StrapInsignia> all = {
        {"straps_cadet", true, {}, -1, 0, {}},
        {"straps_private", false, {}, -1, 0, {}},
        {"straps_junior_sergeant", false, {0.18f, 0.3f}, -1, 0, {}},
        {"straps_sergeant", false, {0.12f, 0.24f, 0.36f}, -1, 0, {}},
        {"straps_senior_sergeant", false, {}, 0.22f, 0, {}},
        {"straps_warrant_officer", false, {}, -1, 0, {{0.3f, 0}, {0.6f, 0}}},
        {"straps_lieutenant", false, {}, -1, 1, {{0.3f, -0.55f}, {0.3f, 0.55f}, {0.62f, 0}}},
        {"straps_captain", false, {}, -1, 1, {{0.25f, -0.55f}, {0.25f, 0.55f}, {0.55f, 0}, {0.82f, 0}}},
        {"straps_major", false, {}, -1, 2, {{0.5f, 0, true}}},
        {"straps_colonel", false, {}, -1, 2, {{0.28f, -0.5f, true}, {0.28f, 0.5f, true}, {0.68f, 0, true}}},
    };
    return all;
}

// Returns null for an unknown name, which ProvideStraps skips and PaintPortrait draws without
// straps. The pointer belongs to the static list and must not be deleted.
const StrapInsignia* InsigniaOf(const std::string& straps) {
    const int index = StrapRankIndex(straps);
    return index < 0 ? nullptr : &AllInsignia()[static_cast<size_t>(index)];
}

std::string StrapsOfPortrait(const std::string& portrait) {
    const std::string prefix = "cop_";
    // Tests the start of the name only: cop_major becomes straps_major, and a name that starts
    // otherwise gives an empty string.
    if (portrait.rfind(prefix, 0) != 0) return "";
    return "straps_" + portrait.substr(prefix.size());
}

std::vector<std::uint8_t> PaintStraps(const StrapInsignia& insignia) {
    engine::PixelCanvas k(kStrapsWidth, kStrapsHeight);
    DrawStrap(StrapPen{k}, insignia);
    return k.Straight();
}

// Paints the officer's photo, draws the uniform on a separate canvas and lays that over the photo.
// An unknown rank counts as index 0 for the face but gets no straps.
std::vector<std::uint8_t> PaintPortrait(const std::string& portrait) {
    const std::string straps = StrapsOfPortrait(portrait);
    const StrapInsignia* insignia = InsigniaOf(straps);
    const int rankIndex = std::max(0, StrapRankIndex(straps));
    // One officer through the whole career: the same face at every rank, older as it rises.
    inspection::FaceFeatures face = inspection::FacePainter::FeaturesOf("patrol_officer");
    face.woman = false;
    face.headwear = 1;
    face.glasses = false;
    face.facialHair = rankIndex >= 8 ? 1 : 0;  // a major's moustache
    // Indexes 0 to 3 give age 0, 4 to 7 age 1 and the rest age 2. A captain at 7 is still in the
    // middle group; a major at 8 enters the oldest and gains the moustache.
    face.age = rankIndex < 4 ? 0 : rankIndex < 8 ? 1 : 2;
    const inspection::FaceImage photo = inspection::FacePainter::Paint(face, inspection::FacePainter::Style::Document);

    // The uniform over the photo: the cap's red band and badge, the tunic with its collar and
    // the straps on both shoulders.
    const int w = inspection::FacePainter::kWidth, h = inspection::FacePainter::kHeight;
    engine::PixelCanvas k(w, h);
    const float cx = 90;
    const float rx = face.faceShape == 1 ? 56.0f : face.faceShape == 3 ? 46.0f : 51.0f;
    const float ry = face.faceShape == 3 ? 70.0f : face.faceShape == 1 ? 60.0f : 65.0f;
    // The cap is placed from here, so it follows the face shape: shape 1 gives 118 - 60 = 58,
    // shape 3 gives 48 and the others 53.
    const float top = 118 - ry;
    const StrapRgb capNavy = engine::PixelCanvas::Hex(0x1F3A5F), tunic = engine::PixelCanvas::Hex(0x1F3A5F);
    k.Ellipse(cx, top + 16, rx + 14, 28, capNavy);
    k.Box(cx - rx - 10, top + 22, cx + rx + 10, top + 40, 6, engine::PixelCanvas::Hex(0xC23B32));
    k.Box(cx - rx - 16, top + 38, cx + rx + 6, top + 48, 5, engine::PixelCanvas::Hex(0x1A1D26));
    StrapDrawStar(StrapPen{k}, cx, top + 22, 11, kStrapGold);
    k.Box(8, 206, 172, 262, 40, tunic);
    k.Line(cx - 26, 206, cx, 238, 14, engine::PixelCanvas::Hex(0xDCE8F5));
    k.Line(cx + 26, 206, cx, 238, 14, engine::PixelCanvas::Hex(0xDCE8F5));
    k.Line(cx, 214, cx, 240, 8, engine::PixelCanvas::Hex(0x1E2A44));
    if (insignia) {
        DrawStrap(StrapPen{k, 4, 214, 0.2f, false}, *insignia);
        // Mirrored so that both button ends point to the collar. The left strap's tip lands at x
        // 54 and this one's at 126.2, about evenly around the centre at 90.
        DrawStrap(StrapPen{k, 125, 214, 0.2f, true}, *insignia);
    }

    std::vector<std::uint8_t> out = photo.rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float* p = k.At(x, y);
            std::uint8_t* o = &out[static_cast<size_t>(y * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const float under = static_cast<float>(o[c]) / 255.0f;
                // The canvas colour is already multiplied by its alpha, so only the photo is
                // weighted. A canvas value of 0.25 at alpha 0.5 over 0.4 gives 0.45, stored as
                // 115. The photo's own alpha byte is kept.
                o[c] = static_cast<std::uint8_t>(std::lround(std::clamp(p[c] + under * (1 - p[3]), 0.0f, 1.0f) * 255));
            }
        }
    return out;
}

void ProvideStraps(const std::vector<std::string>& strapsNames) {
    for (const std::string& name : strapsNames) {
        const StrapInsignia* insignia = InsigniaOf(name);
        // Names without a design are passed over, and a texture that already exists is not
        // replaced, so calling this at every start of the screen is harmless.
        if (!insignia || engine::Textures::Exists(name)) continue;
        // Copied so that the painter function owns its design and does not depend on the pointer.
        const StrapInsignia design = *insignia;
        engine::Textures::SetPainted(name, kStrapsWidth, kStrapsHeight, [design] { return PaintStraps(design); });
    }
}

// Unlike ProvideStraps, this registers a non-empty name even when no rank matches it; its portrait
// then comes out without straps.
void ProvidePortraits(const std::vector<std::string>& portraitNames) {
    for (const std::string& name : portraitNames) {
        if (name.empty() || engine::Textures::Exists(name)) continue;
        engine::Textures::SetPainted(name, inspection::FacePainter::kWidth, inspection::FacePainter::kHeight,
                                     [name] { return PaintPortrait(name); });
    }
}

}  // namespace rankpictures

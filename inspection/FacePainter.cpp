// Painting a face from its features: signed-distance shapes (ellipses, rounded boxes, strokes)
// with a one-pixel soft edge, composed onto the background of the photo's style.
#include "inspection/FacePainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/pixel_canvas.h"
#include "platform/render/textures.h"

namespace inspection {
namespace {

using FaceRgb = engine::PixelCanvas::Rgb;

FaceRgb FaceHex(unsigned hex) {
    return engine::PixelCanvas::Hex(hex);
}
// The shadow tone of a colour: 15 % less value.
FaceRgb FaceShade(FaceRgb c, float factor = 0.85f) {
    // Scaling all three channels by the same factor darkens a colour without shifting its hue.
    // Callers pass other factors for brows, lips, beard and scanlines.
    return {c.r * factor, c.g * factor, c.b * factor};
}

// Ordered from light to dark. Differences compares skins by the distance between their indices, so
// a new tone must go in at its place in this order.
const unsigned kFaceSkins[] = {0xF1D3BC, 0xE2B48F, 0xC98E63, 0xA8704A, 0x7E4E33, 0x5A3825};
// kFaceGrey is the index of the last entry. FeaturesOf draws only from the first four and sets
// grey separately for old faces, so grey has to stay at that index.
const unsigned kFaceHair[] = {0x1F1A17, 0x6B4A2B, 0xA8763E, 0xD9B56A, 0xB8B4AE};
constexpr int kFaceGrey = 4;

// A small deterministic sequence seeded by the portrait name (never the game's random source).
class FaceSeed {
public:
    // Reading the bytes as unsigned gives the same hash whether or not char is signed. A zero
    // state would stay zero forever in Next, hence the replacement constant. Four discarded steps
    // mix the seed before its first use.
    explicit FaceSeed(const std::string& text) {
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
        state_ = hash ? hash : 0x9E3779B9u;
        for (int i = 0; i < 4; ++i) Next();
    }
    // Xorshift with shifts 13, 17 and 5. A nonzero state never turns into zero, so the
    // constructor's check is enough.
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Returns 0 to n - 1. n must be above zero, since it is the divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    // Chance(25) is true for draws 0 to 24. It uses up one step of the sequence whatever the
    // answer.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint32_t state_;
};

using FaceCanvas = engine::PixelCanvas;

// Painted before the head, which then covers the middle and leaves the hair showing around it. Men
// have no back hair; their styles are drawn wholly by FacePaintHairFront.
void FacePaintHairBack(FaceCanvas& k, const FaceFeatures& f, FaceRgb hair, float cx, float top, float rx) {
    if (!f.woman) return;
    const float bottom = top + (f.hairStyle == 1 ? 120 : f.hairStyle == 2 ? 95 : 175);
    switch (f.hairStyle) {
        case 0:  // long and straight
        case 4:  // long and curly
            k.Box(cx - rx - 14, top + 30, cx + rx + 14, bottom, 22, hair);
            // Six curls spread evenly from cx - rx - 8 to cx + rx + 8. With rx 51 the step is 118
            // / 5 = 23.6, less than a curl's width of 28, so they overlap into a wavy hem.
            if (f.hairStyle == 4)
                for (int i = 0; i < 6; ++i)
                    k.Ellipse(cx - rx - 8 + static_cast<float>(i) * (2 * rx + 16) / 5, bottom - 4, 14, 12, hair);
            break;
        case 1:  // bob
            k.Box(cx - rx - 12, top + 20, cx + rx + 12, bottom, 30, hair);
            break;
        case 2:  // bun
            k.Ellipse(cx, top - 8, 26, 22, hair);
            break;
        case 3:  // ponytail to one side
            k.Ellipse(cx + rx + 8, top + 70, 16, 50, hair);
            break;
    }
}

// Painted over the finished face. Women share one cap of hair and a parting, and only the bob adds
// a fringe; their other styles differ in the back layer.
void FacePaintHairFront(FaceCanvas& k, const FaceFeatures& f, FaceRgb hair, float cx, float top, float rx) {
    const FaceRgb dark = FaceShade(hair);
    if (f.woman) {
        k.Ellipse(cx, top + 30, rx + 8, 40, hair);
        if (f.hairStyle == 1) k.Box(cx - rx - 6, top + 26, cx + rx + 6, top + 52, 8, hair);  // fringe
        k.Line(cx - 6, top + 6, cx - rx + 10, top + 44, 5, dark);                              // parting
        return;
    }
    switch (f.hairStyle) {
        case 0:  // short crop
            k.Ellipse(cx, top + 24, rx + 4, 32, hair);
            k.Box(cx - rx - 4, top + 22, cx + rx + 4, top + 44, 6, hair);
            break;
        case 1:  // receding, almost bald
            k.Box(cx - rx - 3, top + 40, cx - rx + 10, top + 78, 5, hair);
            k.Box(cx + rx - 10, top + 40, cx + rx + 3, top + 78, 5, hair);
            break;
        case 2:  // side part with a sweep
            k.Ellipse(cx, top + 24, rx + 6, 34, hair);
            k.Ellipse(cx + 18, top + 34, rx - 4, 18, hair);
            k.Line(cx - 20, top + 6, cx - 26, top + 38, 4, dark);
            break;
        case 3:  // curly top
            // Seven overlapping curls, every second one 6 pixels lower for an uneven outline. With
            // rx 51 they sit 15 pixels apart.
            for (int i = 0; i < 7; ++i)
                k.Ellipse(cx - rx + 6 + static_cast<float>(i) * (2 * rx - 12) / 6, top + 18 + (i % 2) * 6, 16, 16, hair);
            k.Box(cx - rx - 2, top + 18, cx + rx + 2, top + 40, 10, hair);
            break;
        default:  // buzz cut: a thin shadow of hair
            // Partial coverage lets the skin tone show through.
            k.Ellipse(cx, top + 26, rx + 2, 30, hair, 0.55f);
            break;
    }
}

// Any value other than 1 or 2 draws nothing. The cap's peak reaches 18 pixels past the head on the
// left but only 4 on the right, which turns it to one side.
void FacePaintHeadwear(FaceCanvas& k, const FaceFeatures& f, float cx, float top, float rx) {
    if (f.headwear == 1) {  // a peaked cap
        const FaceRgb cap = FaceHex(0x2E4A7A);
        k.Ellipse(cx, top + 22, rx + 8, 30, cap);
        k.Box(cx - rx - 8, top + 20, cx + rx + 8, top + 42, 6, cap);
        k.Box(cx - rx - 18, top + 36, cx + rx + 4, top + 48, 6, FaceShade(cap));
    } else if (f.headwear == 2) {  // a knitted beanie
        const FaceRgb beanie = FaceHex(0xC9463F);
        k.Ellipse(cx, top + 18, rx + 8, 34, beanie);
        k.Box(cx - rx - 9, top + 26, cx + rx + 9, top + 46, 8, FaceShade(beanie));
    }
}

}  // namespace

// The result depends only on the name and the variant, so a portrait looks the same in every run.
// Draws are taken in a fixed order: adding, removing or moving one changes the features drawn
// after it. Variant 0 seeds with the bare name, variant 3 with the name plus "#3".
FaceFeatures FacePainter::FeaturesOf(const std::string& imageName, int variant) {
    FaceSeed seed(variant > 0 ? imageName + "#" + std::to_string(variant) : imageName);
    FaceFeatures f;
    f.woman = imageName.find("women") != std::string::npos;
    // The portrait's origin word narrows the skin range a little; the name decides the rest.
    int skinFrom = 0, skinSpan = 6;
    if (imageName.find("slav") != std::string::npos || imageName.find("euro") != std::string::npos)
        skinFrom = 0, skinSpan = 3;
    else if (imageName.find("cauc") != std::string::npos)
        skinFrom = 1, skinSpan = 3;
    else if (imageName.find("asia") != std::string::npos)
        skinFrom = 0, skinSpan = 3;
    // With a start of 1 and a span of 3 this gives skins 1 to 3. A name with none of the origin
    // words can get any of the six.
    f.skin = skinFrom + seed.Below(skinSpan);
    f.age = seed.Below(3);
    f.hairColour = seed.Below(4);
    // The chance is drawn only at age 2, so old faces use one more step of the sequence than
    // others. It replaces the colour already drawn.
    if (f.age == 2 && seed.Chance(70)) f.hairColour = kFaceGrey;
    f.faceShape = seed.Below(4);
    f.hairStyle = seed.Below(5);
    f.brows = seed.Below(3);
    f.eyes = seed.Below(3);
    f.nose = seed.Below(3);
    f.mouth = seed.Below(3);
    // Women skip this draw, so the glasses and hat that follow come from an earlier step than they
    // would for a man.
    f.facialHair = f.woman ? 0 : seed.Below(4);
    f.glasses = seed.Chance(25);
    const bool workClothes = imageName.find("truck") != std::string::npos || imageName.find("taxi") != std::string::npos;
    // One roll decides both kinds of hat. In work clothes 0 to 34 gives a cap and 35 to 44 a
    // beanie; otherwise 0 to 7 and 8 to 13. Higher rolls leave the head bare.
    const int hat = seed.Below(100);
    f.headwear = hat < (workClothes ? 35 : 8) ? 1 : hat < (workClothes ? 45 : 14) ? 2 : 0;
    return f;
}

// Counts visible differences from 0 to 6, one for each line below. Hair style and sex share a
// point, as do facial hair and glasses. Neighbouring skin tones count as equal, and age, brows,
// eyes, nose and mouth are ignored.
int FacePainter::Differences(const FaceFeatures& a, const FaceFeatures& b) {
    int n = 0;
    n += a.hairStyle != b.hairStyle || a.woman != b.woman;
    n += a.hairColour != b.hairColour;
    n += std::abs(a.skin - b.skin) >= 2;
    n += a.faceShape != b.faceShape;
    n += a.facialHair != b.facialHair || a.glasses != b.glasses;
    n += a.headwear != b.headwear;
    return n;
}

// Greedy: each name takes the first variant far enough from all faces already chosen, and earlier
// choices are never revisited. The result therefore depends on the order of the names, so pass
// them in a stable order.
std::map<std::string, FaceFeatures> FacePainter::DistinctFaces(const std::vector<std::string>& imageNames) {
    std::map<std::string, FaceFeatures> faces;
    std::vector<FaceFeatures> taken;
    for (const std::string& name : imageNames) {
        // A repeated name keeps its first face and is not added to the taken list twice.
        if (faces.count(name)) continue;
        FaceFeatures best;
        int bestDistance = -1;
        // If no variant reaches kDistinct within 2000 tries, the most distant one found is used,
        // so every name still gets a face.
        for (int variant = 0; variant < 2000 && bestDistance < kDistinct; ++variant) {
            const FaceFeatures candidate = FeaturesOf(name, variant);
            // 99 lies above the highest possible count of 6, so it acts as "no neighbour yet"
            // while nothing is taken.
            int nearest = 99;
            for (const FaceFeatures& other : taken) nearest = std::min(nearest, Differences(candidate, other));
            // The strict comparison keeps the lowest variant among equals. Starting from -1 makes
            // the first candidate win even when it matches a taken face exactly.
            if (nearest > bestDistance) {
                best = candidate;
                bestDistance = nearest;
            }
        }
        faces.emplace(name, best);
        taken.push_back(best);
    }
    return faces;
}

// Paints from back to front on a transparent layer, then blends that layer over the style's
// background. The order of the calls decides what covers what, so moving one changes the picture.
FaceImage FacePainter::Paint(const FaceFeatures& f, Style style) {
    FaceCanvas k(kWidth, kHeight);
    // The remainder keeps an index past the end inside the table; negative indices are not
    // handled.
    const FaceRgb skin = FaceHex(kFaceSkins[f.skin % 6]);
    const FaceRgb skinDark = FaceShade(skin);
    const FaceRgb hair = FaceHex(kFaceHair[f.hairColour % 5]);
    const FaceRgb ink = FaceHex(0x1E2A44);
    const float cx = 90;
    // Head size by face shape.
    const float rx = f.faceShape == 1 ? 56.0f : f.faceShape == 3 ? 46.0f : 51.0f;
    // Shape 1 is wide and low (56 by 60), shape 3 narrow and tall (46 by 70), the others 51 by 65.
    // The centre stays at 118, so the top of the head moves: 53 for a height radius of 65, 48 for
    // 70.
    const float ry = f.faceShape == 3 ? 70.0f : f.faceShape == 1 ? 60.0f : 65.0f;
    const float cy = 118;
    const float top = cy - ry;

    // Shoulders and neck.
    const FaceRgb shirt = FaceHex(f.woman ? 0x3F7A55 : (f.skin % 2 ? 0x2E4A7A : 0xD8C3A0));
    k.Box(22, 205, 158, 260, 34, shirt);
    // The neck starts 24 pixels above the chin, so the head painted later overlaps it and leaves
    // no gap.
    k.Box(cx - 20, cy + ry - 24, cx + 20, 214, 10, skinDark);
    FacePaintHairBack(k, f, hair, cx, top, rx);

    // Ears and head.
    k.Ellipse(cx - rx + 2, cy + 4, 9, 15, skinDark);
    k.Ellipse(cx + rx - 2, cy + 4, 9, 15, skinDark);
    k.Ellipse(cx, cy, rx, ry, skin);
    // The box fills out the lower corners of the oval and stops 4 pixels above the chin.
    if (f.faceShape == 2) k.Box(cx - rx + 2, cy + 6, cx + rx - 2, cy + ry - 4, 20, skin);  // square jaw
    // Cheek shadow on one side.
    k.Ellipse(cx + rx * 0.55f, cy + 26, rx * 0.35f, ry * 0.35f, skinDark, 0.35f);

    // Beard under the mouth, drawn before the features.
    const FaceRgb beard = f.hairColour == kFaceGrey ? FaceHex(0xB8B4AE) : FaceShade(hair, 0.95f);
    if (f.facialHair == 2) {
        // A full beard is one solid ellipse, with a patch of skin put back around the mouth.
        k.Ellipse(cx, cy + ry * 0.55f, rx * 0.88f, ry * 0.5f, beard);
        k.Ellipse(cx, cy + ry * 0.32f, rx * 0.5f, 10, skin);  // the lips show through
    } else if (f.facialHair == 3) {
        // Stubble is the same kind of shape at 30% coverage, so no opening for the lips is needed.
        k.Ellipse(cx, cy + ry * 0.55f, rx * 0.85f, ry * 0.45f, beard, 0.3f);
    }

    // Eyes.
    const float eyeY = cy - 4;
    const float spread = f.eyes == 2 ? 24.0f : 19.0f;
    const float eyeRy = f.eyes == 1 ? 3.2f : 5.5f;
    // The side factor mirrors each offset about the centre line, so both halves of the face come
    // from the same numbers.
    for (float side : {-1.0f, 1.0f}) {
        k.Ellipse(cx + side * spread, eyeY, 8, eyeRy + 1.5f, FaceHex(0xF6F3EC));
        // The iris is capped at 4.2 so that it stays round in open eyes. Narrow eyes with a radius
        // of 3.2 give 3.7, which keeps it inside the white.
        k.Ellipse(cx + side * spread, eyeY, 4.2f, std::min(4.2f, eyeRy + 0.5f), ink);
        // Brows.
        const float browY = eyeY - (f.brows == 1 ? 16.0f : 13.0f);
        const float lift = f.brows == 1 ? -4.0f : 0.0f;
        const float width = f.brows == 2 ? 6.0f : 3.5f;
        const FaceRgb browColour = f.hairColour == kFaceGrey ? FaceHex(0x8A93A8) : FaceShade(hair, 0.8f);
        // Each brow is two strokes that meet at spread + 2. Style 1 lifts that joint by 4 pixels
        // into an arch; the others keep the inner stroke level.
        k.Line(cx + side * (spread - 10), browY, cx + side * (spread + 2), browY + lift, width, browColour);
        k.Line(cx + side * (spread + 2), browY + lift, cx + side * (spread + 11), browY + 2, width, browColour);
        // Age lines.
        if (f.age >= 1) k.Line(cx + side * (spread + 11), eyeY + 3, cx + side * (spread + 15), eyeY + 7, 1.5f, skinDark);
        if (f.age == 2) {
            k.Line(cx + side * 10, cy + 22, cx + side * 17, cy + 36, 2, skinDark);
            k.Line(cx - 14, top + 30, cx + 14, top + 30, 1.5f, skinDark);
        }
    }

    // Nose.
    const float noseLen = f.nose == 1 ? 26.0f : 18.0f;
    const float noseW = f.nose == 2 ? 11.0f : 7.0f;
    k.Line(cx + 2, eyeY + 4, cx + 4, eyeY + noseLen, 3, skinDark);
    k.Ellipse(cx, eyeY + noseLen + 2, noseW, 5, skinDark);

    // Mouth.
    const float mouthY = cy + ry * 0.42f;
    const FaceRgb lips = f.woman ? FaceHex(0xC9463F) : FaceShade(skin, 0.7f);
    if (f.mouth == 1) {
        k.Line(cx - 14, mouthY - 2, cx, mouthY + 4, 3.5f, lips);
        k.Line(cx, mouthY + 4, cx + 14, mouthY - 2, 3.5f, lips);
    } else if (f.mouth == 2) {
        k.Ellipse(cx, mouthY, 14, 5, lips);
    } else {
        k.Line(cx - 13, mouthY, cx + 13, mouthY, 3.5f, lips);
    }
    // The moustache fills the space from 12 to 4 pixels above the mouth line, so it does not cover
    // the lips.
    if (f.facialHair == 1) {
        k.Box(cx - 17, mouthY - 12, cx + 17, mouthY - 4, 4, beard);
    }

    // Hair, headwear and glasses on top.
    if (f.headwear == 0) FacePaintHairFront(k, f, hair, cx, top, rx);
    // Front hair is left out under a hat, where it would show around the crown. Back hair was
    // painted earlier and stays visible below the brim.
    FacePaintHeadwear(k, f, cx, top, rx);
    if (f.glasses) {
        for (float side : {-1.0f, 1.0f}) k.Ring(cx + side * spread, eyeY, 14, 11, 3, ink);
        // The bridge joins the inner edges of the two rings, whose horizontal radius is 14. With a
        // spread of 24 it runs from x 80 to 100.
        k.Line(cx - spread + 14, eyeY - 2, cx + spread - 14, eyeY - 2, 3, ink);
    }

    // Compose onto the style's background.
    FaceImage out{kWidth, kHeight, std::vector<std::uint8_t>(static_cast<size_t>(kWidth * kHeight) * 4)};
    const FaceRgb docBack = FaceHex(0xDCE3EA);
    const FaceRgb pdaBack = FaceHex(0x1B2E4A);
    const FaceRgb rampLow = FaceHex(0x0F1E33), rampHigh = FaceHex(0xCFE6FF);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float* p = k.At(x, y);
            const float a = p[3];
            // The layer holds colour premultiplied by its coverage.
            FaceRgb c{p[0], p[1], p[2]};
            FaceRgb result;
            if (style == Style::Document) {
                // The colour already includes its coverage, so only the background is weighted
                // here. Multiplying by a again would darken the soft edges.
                result = {c.r + docBack.r * (1 - a), c.g + docBack.g * (1 - a), c.b + docBack.b * (1 - a)};
            } else {
                // Dividing by coverage recovers the true brightness, so a half-covered white pixel
                // (0.5 at a = 0.5) counts as 1 and not as grey. The check avoids dividing by zero
                // where nothing was painted.
                const float luma = a > 0 ? (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / a : 0.0f;
                // Black maps to 0.15, so dark hair does not sink to the bottom of the ramp.
                // Brightness above about 0.81 reaches the top.
                const float t = std::clamp(0.15f + luma * 1.05f, 0.0f, 1.0f);
                const FaceRgb ramp{rampLow.r + (rampHigh.r - rampLow.r) * t, rampLow.g + (rampHigh.g - rampLow.g) * t,
                                   rampLow.b + (rampHigh.b - rampLow.b) * t};
                // The ramp colour is not premultiplied, so unlike the document branch it needs the
                // factor a.
                result = {ramp.r * a + pdaBack.r * (1 - a), ramp.g * a + pdaBack.g * (1 - a),
                          ramp.b * a + pdaBack.b * (1 - a)};
                if (y % 6 == 0) result = FaceShade(result, 0.8f);  // scanlines
            }
            std::uint8_t* o = &out.rgba[static_cast<size_t>(y * kWidth + x) * 4];
            // Clamping first keeps the conversion in range, and adding 0.5 rounds to the nearest
            // value: 0.5 becomes 128.
            o[0] = static_cast<std::uint8_t>(std::clamp(result.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[1] = static_cast<std::uint8_t>(std::clamp(result.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[2] = static_cast<std::uint8_t>(std::clamp(result.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            // The background fills whatever the face leaves open, so the photo is fully opaque.
            o[3] = 255;
        }
    return out;
}

// Uses variant 0 of the name. A face chosen by DistinctFaces may be another variant and must go
// through the overload that takes features.
void FacePainter::Provide(const std::string& textureName, const std::string& imageName, Style style) {
    Provide(textureName, FeaturesOf(imageName), style);
}

void FacePainter::Provide(const std::string& textureName, const FaceFeatures& features, Style style) {
    // The first texture under a name wins, so a later call with other features or another style
    // has no effect. The painter below captures both by value because it may run long after this
    // call has returned.
    if (textureName.empty() || engine::Textures::Exists(textureName)) return;
    // Painted when first shown: most drivers' faces never are.
    engine::Textures::SetPainted(textureName, kWidth, kHeight,
                                 [features, style] { return Paint(features, style).rgba; });
}

}  // namespace inspection

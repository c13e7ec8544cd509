// Painting a patrol road seen from above: the road runs left to right, the player's side of it
// (the passing lanes, +x) lies below the centre line, one world unit is a few pixels.
#include "traffic/RoadPicture.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/reflection.h"
#include "platform/render/pixel_canvas.h"
#include "platform/render/textures.h"
#include "platform/scene_file.h"
#include "traffic/RoadLayout.h"
#include "traffic/RoadLook.h"
#include "traffic/TrafficTags.h"

namespace {

using Rgb = engine::PixelCanvas::Rgb;

// Drops the leading character and reads the next six as one base-16 number, so "#3F6B48" becomes
// 0x3F6B48. Text with no hex digits after the first character makes the standard library throw.
Rgb PictureHex(const char* hex) {
    return engine::PixelCanvas::Hex(static_cast<unsigned>(std::stoul(std::string(hex).substr(1, 6), nullptr, 16)));
}

Rgb PictureShade(Rgb c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor};
}

constexpr float kPictureScale = 5;     // pixels per world unit
// World x = 10 lands at 88 + 10 * 5 = 138, so the player's side gets more of the picture's height
// than the oncoming side.
constexpr float kPictureCentreY = 88;  // the centre line; the caption covers the lower part
// 300 pixels / 5 / 2 gives 30, so the picture shows z from -30 to 30.
constexpr float kPictureHalfSpan = RoadPicture::kWidth / kPictureScale / 2;  // world units each way

// Where the road's parts lie across it (world x) and its lamp and prop rows, read from its description.
struct PictureRoad {
    RoadLook look;
    std::vector<RoadLane> lanes;
    std::vector<RoadPropRow> props;
    std::vector<float> crossings;
    std::string centreLine = "solid";
    float median = 0, lampEvery = 20;
    float right = 0, left = 0;  // the road's edges

    // Fields absent from the description keep their defaults. A field that cannot be read throws,
    // which Declare relies on to reject the road.
    explicit PictureRoad(const engine::json& f) : look(LookOf(f.value("kind", "town"))) {
        if (f.contains("lanes")) engine::Codec<std::vector<RoadLane>>::From(lanes, f.at("lanes"));
        if (f.contains("props")) engine::Codec<std::vector<RoadPropRow>>::From(props, f.at("props"));
        if (f.contains("crossings")) engine::Codec<std::vector<float>>::From(crossings, f.at("crossings"));
        // Crossings with lights have their zebra too.
        if (f.contains("crossingsWithLights")) {
            std::vector<RoadCrossing> lit;
            engine::Codec<std::vector<RoadCrossing>>::From(lit, f.at("crossingsWithLights"));
            for (const RoadCrossing& c : lit) crossings.push_back(c.z);
        }
        centreLine = f.value("centreLine", centreLine);
        median = f.value("medianWidth", 0.0f);
        lampEvery = f.value("lampEvery", lampEvery);
        int passing = 0, oncoming = 0;
        for (const RoadLane& l : lanes) (l.passingLane ? passing : oncoming) += 1;
        // The edges come from the number of lanes, not from their line numbers, so each direction
        // has to be numbered 1, 2, 3 without gaps. With lanes 1 and 3 alone the edge would lie two
        // lane widths out, but the centre of lane 3 two and a half.
        right = median / 2 + static_cast<float>(passing) * traffic::kLaneWidth;
        // Without oncoming lanes the road ends at the far side of the median, or at 0 when there
        // is none; Paint then leaves out the centre line.
        left = oncoming > 0 ? -(median / 2 + static_cast<float>(oncoming) * traffic::kLaneWidth) : -median / 2;
    }
    float LaneX(const RoadLane& l) const {
        const float fromCentre = median / 2 + (static_cast<float>(l.lineNumber) - 0.5f) * traffic::kLaneWidth;
        return l.passingLane ? fromCentre : -fromCentre;
    }
};

// World (x across, z along) to picture pixels.
float PictureX(float z) {
    return (z + kPictureHalfSpan) * kPictureScale;
}
float PictureY(float x) {
    return kPictureCentreY + x * kPictureScale;
}

// A line along the road at world x, solid or dashed with the road's dash and period.
void PictureMarking(engine::PixelCanvas& k, const PictureRoad& road, float x, bool dashed, Rgb colour) {
    const float y = PictureY(x);
    if (!dashed) {
        k.Box(0, y - 0.8f, RoadPicture::kWidth, y + 0.8f, 0, colour);
        return;
    }
    // The period must be above zero or this loop would not end. For a town, a dash is 2.6 * 5 = 13
    // pixels long and a new one starts about every 33 pixels.
    for (float z = -kPictureHalfSpan; z < kPictureHalfSpan; z += road.look.period)
        k.Box(PictureX(z), y - 0.8f, PictureX(z + road.look.dash), y + 0.8f, 0.5f, colour);
}

// Draws one prop at world (x, z); `below` tells which side of the road it is on, and so which way
// deep props extend. A kind without a branch here draws nothing, "lamp_post" among them: Paint
// draws lamps from lampEvery instead.
void PictureProp(engine::PixelCanvas& k, const std::string& kind, float x, float z, bool below, int n) {
    const float px = PictureX(z), py = PictureY(x);
    const float out = below ? 1.0f : -1.0f;  // away from the road
    if (kind == "house" || kind == "shop") {
        const Rgb wall = PictureHex(kind == "shop" ? "#7E8DA0" : "#C9B79C");
        const Rgb roof = PictureHex(n % 3 == 0 ? "#7A3B2E" : n % 3 == 1 ? "#9A4A36" : "#6B3328");
        const float half = 3.4f * kPictureScale, depth = 6.5f * kPictureScale;
        // The given x is the wall facing the road, and the building extends away from it. At py =
        // 100 it covers 100 to 132.5 below the road and 67.5 to 100 above it, so y0 stays the
        // smaller value.
        const float y0 = below ? py : py - depth, y1 = below ? py + depth : py;
        k.Box(px - half, y0, px + half, y1, 2, kind == "shop" ? wall : roof);
        k.Box(px - half + 3, y0 + 3, px + half - 3, y1 - 3, 1, PictureShade(kind == "shop" ? wall : roof, 0.86f));
        // The awning lies along the side facing the road: the top of a shop below it, the bottom
        // of one above it.
        if (kind == "shop") k.Box(px - half, below ? y0 : y1 - 4, px + half, below ? y0 + 4 : y1, 0, PictureHex("#F2A541"));
    } else if (kind == "tree") {
        // The shadow goes first so that the crown painted next covers most of it.
        k.Ellipse(px + 1.5f, py + out * 1.5f + 2, 2.4f * kPictureScale, 2.4f * kPictureScale, PictureHex("#2E5236"), 0.6f);
        k.Ellipse(px, py, 2.2f * kPictureScale, 2.2f * kPictureScale, PictureHex("#3F6B48"));
        k.Ellipse(px - 3, py - 3, 1.2f * kPictureScale, 1.2f * kPictureScale, PictureHex("#4E7A5B"));
    } else if (kind == "bush") {
        k.Ellipse(px, py, 1.2f * kPictureScale, 1.0f * kPictureScale, PictureHex("#4E7A5B"));
    } else if (kind == "fence" || kind == "guard_rail" || kind == "noise_wall" || kind == "wall") {
        const Rgb c = PictureHex(kind == "noise_wall" ? "#7E8DA0" : kind == "wall" ? "#D8C3A5" : "#9AA3B5");
        const float w = kind == "noise_wall" || kind == "wall" ? 3.0f : 1.6f;
        // Each piece is 20 world units long, so a row spaced at 20 or less joins into an unbroken
        // line.
        k.Box(px - 10 * kPictureScale, py - w, px + 10 * kPictureScale, py + w, 0, c);
    } else if (kind == "field") {
        k.Box(px - 9 * kPictureScale, below ? py : py - 14 * kPictureScale, px + 9 * kPictureScale,
              below ? py + 14 * kPictureScale : py, 2, PictureHex("#C9B45A"));
    } else if (kind == "bus_stop" || kind == "bench") {
        k.Box(px - 6, py - 3, px + 6, py + 3, 1, PictureHex(kind == "bus_stop" ? "#3F7FD9" : "#8C6B4A"));
    } else if (kind == "cone") {
        k.Ellipse(px, py, 2.5f, 2.5f, PictureHex("#E7803A"));
    } else if (kind == "billboard" || kind == "gantry_sign") {
        k.Box(px - 8, py - 2, px + 8, py + 2, 1, PictureHex("#2F6DB5"));
    }
}

// A few cars on the lanes, the same for a road every time.
void PictureCars(engine::PixelCanvas& k, const PictureRoad& road) {
    static const char* const kColours[] = {"#C23B32", "#F6F3EC", "#2F6DB5", "#F2C230", "#3AA6A0", "#1E2A44", "#B8C4D6"};
    // The seed is hashed from the lanes' numbers and directions alone, with no random source, so
    // repainting gives the same cars, and roads with the same list of lanes share their pattern.
    std::uint32_t seed = 2166136261u;
    for (const RoadLane& l : road.lanes) seed = (seed ^ static_cast<std::uint32_t>(l.lineNumber * 7 + l.passingLane)) * 16777619u;
    int n = 0;
    for (const RoadLane& l : road.lanes) {
        const float y = PictureY(road.LaneX(l));
        // The first car starts 0 to 8 units after z = -26, and each next one 16 to 29 units
        // further on. Cars are 4.4 units long, so those in one lane cannot overlap. `n` runs on
        // from lane to lane, which varies the shifts and keeps lanes from repeating one pattern.
        for (float z = -kPictureHalfSpan + 4 + static_cast<float>((seed >> (n % 16)) % 9); z < kPictureHalfSpan - 4;
             z += 16 + static_cast<float>((seed >> ((n * 3) % 20)) % 14), ++n) {
            const Rgb body = PictureHex(kColours[(seed + static_cast<std::uint32_t>(n) * 5) % std::size(kColours)]);
            const float x0 = PictureX(z), x1 = PictureX(z + 4.4f);
            k.Box(x0 + 1, y - 4.5f + 1.5f, x1 + 1, y + 4.5f + 1.5f, 3, PictureHex("#1A1D26"), 0.35f);  // shadow
            k.Box(x0, y - 4.5f, x1, y + 4.5f, 3, body);
            // Larger z is further right, so a car in a passing lane has its front at x1 and an
            // oncoming one at x0. Either way the glass is 5 pixels long and sits 3 pixels behind
            // the front.
            const float glass = l.passingLane ? x1 - 8 : x0 + 3;  // the windscreen faces the way it drives
            k.Box(glass, y - 3.2f, glass + 5, y + 3.2f, 1.5f, PictureHex("#243049"));
        }
    }
}

}  // namespace

// PictureRoad turns the description into world positions, then the layers go down from the ground
// up: strips and asphalt, median and bus lanes, markings, zebras, cars, props, lamps. Later shapes
// cover earlier ones, so the order of the steps matters.
std::vector<std::uint8_t> RoadPicture::Paint(const engine::json& layout) {
    const PictureRoad road(layout);
    const RoadLook& look = road.look;
    engine::PixelCanvas k(kWidth, kHeight);
    const Rgb verge = PictureHex(look.verge), roadside = PictureHex(look.roadside);

    // Roadside strips, the median, the lanes.
    k.Box(0, PictureY(road.left - look.roadsideWidth), kWidth, PictureY(road.left), 0, roadside);
    k.Box(0, PictureY(road.right), kWidth, PictureY(road.right + look.roadsideWidth), 0, roadside);
    // The asphalt spans both directions including the middle, so the median has to be painted
    // after it.
    k.Box(0, PictureY(road.left), kWidth, PictureY(road.right), 0, PictureHex(look.asphalt));
    if (road.median > 0) k.Box(0, PictureY(-road.median / 2), kWidth, PictureY(road.median / 2), 0, PictureHex(look.median));
    for (const RoadLane& l : road.lanes)
        if (l.isBusLane) {
            const float x = road.LaneX(l);
            k.Box(0, PictureY(x - traffic::kLaneWidth / 2), kWidth, PictureY(x + traffic::kLaneWidth / 2), 0,
                  PictureHex(look.busLane));
        }

    // Markings: the centre line, the lines between lanes of one direction, the edges.
    const Rgb marking = PictureHex(look.marking), edge = PictureHex(look.edge);
    // A median replaces the centre line, and a road without oncoming lanes has nothing to divide.
    if (road.median <= 0 && road.left < 0) {
        if (road.centreLine == "double") {
            // The two lines sit 1.75 pixels either side of the centre and are 1.6 thick, which
            // leaves a gap of about 2 pixels.
            PictureMarking(k, road, -0.35f, false, marking);
            PictureMarking(k, road, 0.35f, false, marking);
        } else {
            PictureMarking(k, road, 0, road.centreLine == "dashed", marking);
        }
    }
    for (const RoadLane& l : road.lanes)
        if (l.lineNumber > 1) {
            const float between = road.LaneX(l) + (l.passingLane ? -1.0f : 1.0f) * traffic::kLaneWidth / 2;
            PictureMarking(k, road, between, true, marking);
        }
    for (float x : {road.left, road.right}) {
        if (look.edgeKind == "line") PictureMarking(k, road, x + (x < 0 ? 0.4f : -0.4f), false, marking);
        else k.Box(0, PictureY(x) - 1.2f, kWidth, PictureY(x) + 1.2f, 0, edge);
    }
    // A zebra is 3 units long along the road, in bars 0.7 wide with gaps as wide; the margin of 3
    // keeps one that is only partly in view.
    for (float z : road.crossings)
        if (z > -kPictureHalfSpan - 3 && z < kPictureHalfSpan + 3)
            for (float x = road.left + 0.5f; x < road.right - 0.5f; x += 1.4f)
                k.Box(PictureX(z - 1.5f), PictureY(x), PictureX(z + 1.5f), PictureY(x + 0.7f), 0, PictureHex("#E9E4D6"));
    // Cars come after the markings so that they cover the lines and zebras under them.
    PictureCars(k, road);

    // Props beyond the roadside strips, lamps along the player's side.
    int n = 0;
    for (const RoadPropRow& row : road.props) {
        // A step of zero or less would never reach the end of the row.
        if (row.every <= 0) continue;
        // Rows are cut to 10 units beyond the view, enough for a fence centred outside to reach
        // in. A row from -150 to 150 every 20 is drawn at -40, -20, 0, 20 and 40.
        for (float z = std::max(row.from, -kPictureHalfSpan - 10); z <= std::min(row.to, kPictureHalfSpan + 10);
             z += row.every, ++n) {
            if (row.side != "left") PictureProp(k, row.kind, road.right + row.offset, z, true, n);
            // The left side gets n + 1, so houses facing each other have different roofs.
            if (row.side != "right") PictureProp(k, row.kind, road.left - row.offset, z, false, n + 1);
        }
    }
    // Zero means no lamps, and the test also keeps the loop from running forever.
    if (road.lampEvery > 0)
        for (float z = -kPictureHalfSpan; z <= kPictureHalfSpan; z += road.lampEvery) {
            const float y = PictureY(road.right + 1.2f);
            k.Ellipse(PictureX(z), y, 2.2f, 2.2f, PictureHex("#5A6070"));
            k.Ellipse(PictureX(z), y - 5, 2.6f, 2.6f, PictureHex("#FFD27A"));
        }
    // The verge has not been painted until here: it goes in as the background behind everything
    // drawn.
    return k.Over(verge);
}

bool RoadPicture::Declare(const std::string& sceneName) {
    const engine::json fields = engine::SceneFiles::ComponentFields(sceneName, "RoadLayout");
    if (fields.is_null()) return false;
    try {
        // Parsing once now makes a bad description fail here, where it can be logged and refused,
        // rather than later inside the painter.
        PictureRoad probe(fields);
    } catch (const std::exception& e) {
        engine::Log::Warning("RoadPicture: " + sceneName + ": the road description: " + e.what());
        return false;
    }
    // The painter runs after this method has returned, so it must hold its own copy of the fields;
    // a reference would dangle. The size given here has to match the canvas Paint creates.
    engine::Textures::SetPainted("Roads/" + sceneName, kWidth, kHeight, [fields] { return Paint(fields); });
    return true;
}

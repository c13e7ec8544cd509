// Painting a crossroad seen from above, north up; the caption covers the picture's lower part.
#include "crossroad/CrossroadPicture.h"

#include <algorithm>
#include <cmath>

#include "crossroad/CrossroadLayout.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/reflection.h"
#include "platform/render/pixel_canvas.h"
#include "platform/render/textures.h"
#include "platform/scene_file.h"

namespace {

using Rgb = engine::PixelCanvas::Rgb;
// Turns a crossroad description into RGBA pixels. Paint reads the streets, lets the geometry work
// out junctions, waiting places and money lines, fits a frame around them, then paints in layers:
// asphalt, markings, money lines, cars with their arrows. The order matters, since later shapes
// cover earlier ones. Declare checks that a description exists and registers a painter, so a
// description that cannot be drawn shows up when the painter runs, not in Declare's result.
constexpr float kPictureTop = 6, kPictureBottom = 176;  // the area above the caption

Rgb CrossroadPictureHex(unsigned hex) {
    return engine::PixelCanvas::Hex(hex);
}

// World (x, z) to picture pixels.
struct CrossroadPictureFrame {
    // Y is flipped because picture rows grow downwards while z grows north. With cz = 10 and scale
    // 3, z = 20 lands on 91 - 30 = 61, above the area's middle row 91.
    float cx = 0, cz = 0, scale = 3;
    float X(float x) const { return (x - cx) * scale + CrossroadPicture::kWidth / 2.0f; }
    float Y(float z) const { return (cz - z) * scale + (kPictureTop + kPictureBottom) / 2; }
};

}  // namespace

std::vector<std::uint8_t> CrossroadPicture::Paint(const engine::json& fields) {
    std::vector<CrossroadStreet> streets;
    engine::Codec<std::vector<CrossroadStreet>>::From(streets, fields.at("streets"));
    const crossroad::Geometry g(streets, fields.value("turnRadius", 2.0f));
    const std::string kind = fields.value("kind", "town");
    const Rgb ground = CrossroadPictureHex(kind == "suburb" ? 0x4E7A5B : 0x8E8B84);
    const Rgb asphalt = CrossroadPictureHex(kind == "avenue" ? 0x363B4A : kind == "suburb" ? 0x42464F : 0x3B4050);
    const Rgb marking = CrossroadPictureHex(0xE9E4D6);

    // Frame the junctions and the first waiting places of every arm.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const crossroad::Entry& e : g.entries())
        for (int q : {0, 1}) {
            engine::Vec3 p = e.Slot(q);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
    // Without entry lanes the limits keep their starting values, so minX stays above maxX and the
    // geometry's extent is framed instead.
    if (minX > maxX) g.Extent(minX, maxX, minZ, maxZ);
    CrossroadPictureFrame f;
    f.cx = (minX + maxX) / 2, f.cz = (minZ + maxZ) / 2;
    // The smaller scale wins, so both directions fit. The added 8 units leave a margin and keep
    // the divisor above zero when all places share a coordinate: a 40 by 40 area gives min(280 /
    // 48, 170 / 48), about 3.5 pixels per unit.
    f.scale = std::min((kWidth - 20) / (maxX - minX + 8), (kPictureBottom - kPictureTop) / (maxZ - minZ + 8));

    engine::PixelCanvas k(kWidth, kHeight);
    auto rect = [&](float x0, float z0, float x1, float z1, Rgb c) {
        k.Box(f.X(std::min(x0, x1)), f.Y(std::max(z0, z1)), f.X(std::max(x0, x1)), f.Y(std::min(z0, z1)), 0, c);
    };
    // A street's box from coordinates along and across it.
    auto streetRect = [&](const CrossroadStreet& s, float a0, float a1, float c0, float c1, Rgb c) {
        if (s.axis != "x")
            rect(c0, a0, c1, a1, c);
        else
            rect(a0, c0, a1, c1, c);
    };
    // All asphalt goes down before any marking, so no street's surface can cover another's lines.
    for (const CrossroadStreet& s : streets)
        streetRect(s, s.from, s.to, s.at - crossroad::Geometry::HalfLow(s), s.at + crossroad::Geometry::HalfHigh(s), asphalt);
    for (size_t i = 0; i < streets.size(); ++i) {
        const CrossroadStreet& s = streets[i];
        const auto spans = g.JunctionSpans(static_cast<int>(i));
        float at = s.from;
        auto open = [&](float a0, float a1) {
            if (a1 <= a0) return;
            if (s.median > 0)
                streetRect(s, a0, a1, s.at - s.median / 2, s.at + s.median / 2, CrossroadPictureHex(0x4E7A5B));
            else
                streetRect(s, a0, a1, s.at - 0.25f, s.at + 0.25f, marking);
        };
        // `at` holds the end of the previous junction, so the median or middle line fills just the
        // stretches between junctions. This relies on spans in ascending order; touching spans
        // give an empty stretch, which open() drops.
        for (auto [lo, hi] : spans) {
            open(at, lo);
            // Zebras on both sides of the junction.
            for (float edge : {lo - 2.0f, hi + 2.0f})
                if (edge > s.from && edge < s.to)
                    for (float c = s.at - crossroad::Geometry::HalfLow(s) + 0.5f; c < s.at + crossroad::Geometry::HalfHigh(s) - 0.5f;
                         c += 1.6f)
                        streetRect(s, edge - 1.3f, edge + 1.3f, c, c + 0.8f, marking);
            at = hi;
        }
        open(at, s.to);
    }
    for (const crossroad::MoneyLine& m : g.moneyLines())
        rect(m.centre.x - m.size.x / 2, m.centre.z - m.size.z / 2 - 0.4f, m.centre.x + m.size.x / 2,
             m.centre.z + m.size.z / 2 + 0.4f, CrossroadPictureHex(0xF2A541));

    // The first set's cars, each a coloured body with a light arrow of its direction.
    CrossroadLayout description;
    if (fields.contains("carSets")) engine::Codec<std::vector<std::vector<std::string>>>::From(description.carSets, fields.at("carSets"));
    description.streets = streets;
    description.generatedSets = fields.value("generatedSets", 3);
    description.setSeed = fields.value("setSeed", 1);
    const auto sets = description.Sets(6);
    static const unsigned kBodies[] = {0xD9534F, 0x3F7FD9, 0xF2C230, 0x3AA6A0, 0xF6F3EC, 0xE7803A};
    if (!sets.empty())
        for (size_t i = 0; i < sets[0].size(); ++i) {
            const CrossroadCar& car = sets[0][i];
            const crossroad::Entry* e = g.FindEntry(car.arm, car.lane);
            // A car naming an arm or lane the geometry lacks is left out.
            if (!e) continue;
            engine::Vec3 p = e->Slot(car.queue), h = e->lane.heading;
            const float halfL = 2.2f, halfW = 1.0f;
            engine::Vec3 a = p - h * halfL, b = p + h * halfL;
            k.Line(f.X(a.x), f.Y(a.z), f.X(b.x), f.Y(b.z), 2 * halfW * f.scale, CrossroadPictureHex(kBodies[i % 6]));
            // Its arrow: forward, then to the side it turns to.
            engine::Vec3 side = e->lane.right * (crossroad::TurnsOf(car.turn) < 0 ? -1.0f : 1.0f);
            engine::Vec3 tip = crossroad::TurnsOf(car.turn) == 0 ? p + h * 4.5f : p + h * 3.0f + side * 2.0f;
            k.Line(f.X(b.x), f.Y(b.z), f.X(tip.x), f.Y(tip.z), 0.7f * f.scale, marking);
        }
    return k.Over(ground);
}

bool CrossroadPicture::Declare(const std::string& sceneName) {
    const engine::json fields = engine::SceneFiles::ComponentFields(sceneName, "CrossroadLayout");
    if (!fields.is_object() || !fields.contains("streets")) return false;
    // The fields are captured by value because the painter can run after Declare has returned.
    engine::Textures::SetPainted("Roads/" + sceneName, kWidth, kHeight, [fields] {
        try {
            return Paint(fields);
        } catch (const std::exception& e) {
            // A description that cannot be drawn shows the ground alone.
            engine::Log::Warning(std::string("CrossroadPicture: ") + e.what());
            engine::PixelCanvas blank(kWidth, kHeight);
            return blank.Over(CrossroadPictureHex(0x8E8B84));
        }
    });
    return true;
}

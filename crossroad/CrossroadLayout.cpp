// The crossroad layout: turns the scene's short description of a crossroad into its objects.
#include "crossroad/CrossroadLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "crossroad/CrossroadSigns.h"
#include "crossroad/CrossroadStreetLife.h"
#include "crossroad/MoneyLineController.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene_file.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/RoadProps.h"
#include "traffic/lights/TrafficLightController.h"

using engine::Vec3;
using crossroad::Geometry;

namespace {

// Builds a playable crossroad under one "Built" object: road meshes, trigger boxes, named spots
// and sets of waiting cars. The first call of Awake or Packages starts the build, and a flag keeps
// it from running again. One Geometry is made from the streets and handed to the building steps,
// so meshes, colliders and cars agree on the same lanes. Car sets are read from written lines or
// drawn from a seeded generator, placed in inactive groups after the road is activated, and
// finally used to aim the camera.
struct CrossroadLook {
    const char* asphalt;
    const char* ground;
    const char* median;
    const char* marking;
    const char* kerb;
    const char* block;  // what fills the blocks between the streets
};

// An unknown kind falls back to "town". The table is static, so the returned reference stays good
// after the call.
const CrossroadLook& CrossroadLookOf(const std::string& kind) {
    static const std::map<std::string, CrossroadLook> looks{
        {"town", {"#3B4050", "#8E8B84", "#4E7A5B", "#E9E4D6", "#E9E4D6", "house"}},
        {"avenue", {"#363B4A", "#8E8B84", "#4E7A5B", "#E9E4D6", "#E9E4D6", "shop"}},
        {"suburb", {"#42464F", "#CFCBC0", "#4E7A5B", "#E9E4D6", "#CFCBC0", "house"}},
    };
    auto it = looks.find(kind);
    return it != looks.end() ? it->second : looks.at("town");
}

constexpr float kAsphaltTop = 0.02f;
// Equal to kAsphaltTop plus the 0.015 thickness of the painted lines, so the money line strips,
// which are placed by this height, do not sink into the road.
constexpr float kMarkingTop = 0.035f;
constexpr float kMarkingWidth = 0.16f;
constexpr float kRaised = 0.14f;  // medians and bike obstacles stand on the kerb's height
// Limits the queue of a lane in generated sets. GenerateSet also starts its search for the
// emptiest lane from this number.
constexpr int kMaxQueue = 3;

engine::Color CrossroadHex(const char* hex) {
    return engine::ParseColor(hex);
}

// Must give the same answer as the geometry's own test, or meshes would lie across the lanes they
// belong to.
bool CrossroadAlongZ(const CrossroadStreet& s) {
    return s.axis != "x";
}

// A box on a street from coordinates along it and across it.
void CrossroadStreetBox(engine::Mesh& mesh, const CrossroadStreet& s, float a0, float a1, float c0, float c1, float y,
                        float height) {
    // The given y is the underside, while AppendBox is handed a centre, hence the added half
    // height. Sizes go through fabs, so the two ends may come in either order; the zebras on the
    // low side of a junction rely on that.
    Vec3 centre = CrossroadAlongZ(s) ? Vec3{(c0 + c1) / 2, y + height / 2, (a0 + a1) / 2}
                                     : Vec3{(a0 + a1) / 2, y + height / 2, (c0 + c1) / 2};
    Vec3 size = CrossroadAlongZ(s) ? Vec3{std::fabs(c1 - c0), height, std::fabs(a1 - a0)}
                                   : Vec3{std::fabs(a1 - a0), height, std::fabs(c1 - c0)};
    traffic::AppendBox(mesh, centre, size);
}

// The parts of [from, to] outside the junction spans.
std::vector<std::pair<float, float>> CrossroadOpenStretches(const CrossroadStreet& s,
                                                            const std::vector<std::pair<float, float>>& spans) {
    // The spans must be sorted and disjoint, as JunctionSpans returns them. A street from -40 to
    // 40 with the span (-4,4) gives (-40,-4) and (4,40).
    std::vector<std::pair<float, float>> out;
    float at = s.from;
    for (auto [lo, hi] : spans) {
        if (lo > at) out.emplace_back(at, std::min(lo, s.to));
        // A span may begin before the street or run past its end, where the street stops inside a
        // junction. The maximum then skips the missing piece instead of adding one of negative
        // length.
        at = std::max(at, hi);
    }
    if (at < s.to) out.emplace_back(at, s.to);
    return out;
}

// The layout's own random numbers: the same sets on every load, and the game's random source
// is left alone.
struct CrossroadDice {
    uint64_t state;
    // The multiplication spreads neighbouring seeds far apart, so that sets with consecutive
    // numbers do not start from similar states.
    explicit CrossroadDice(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // An xorshift step with a multiplied output. The upper 32 bits of the product are returned, as
    // they are better mixed than the lower ones.
    uint32_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Zero for an empty range, which avoids a division by zero; a caller that indexes a list with
    // the result must still make sure the list has an element.
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
};

}  // namespace

RW_COMPONENT(CrossroadLayout) {
    r.Field("kind", &CrossroadLayout::kind)
        .Field("streets", &CrossroadLayout::streets)
        .Field("turnRadius", &CrossroadLayout::turnRadius)
        .Field("carSets", &CrossroadLayout::carSets)
        .Field("generatedSets", &CrossroadLayout::generatedSets)
        .Field("setSeed", &CrossroadLayout::setSeed)
        .Field("carCount", &CrossroadLayout::carCount)
        .Field("bikeObstacles", &CrossroadLayout::bikeObstacles)
        .Field("bikeRides", &CrossroadLayout::bikeRides)
        .Field("bikeRideRadius", &CrossroadLayout::bikeRideRadius)
        .Field("bikeRidePeriod", &CrossroadLayout::bikeRidePeriod)
        .Field("lights", &CrossroadLayout::lights)
        .Field("pedestrians", &CrossroadLayout::pedestrians)
        .Field("pedestrianKinds", &CrossroadLayout::pedestrianKinds)
        .Field("pedestrianMinDelay", &CrossroadLayout::pedestrianMinDelay)
        .Field("pedestrianMaxDelay", &CrossroadLayout::pedestrianMaxDelay)
        .Field("chanceToCrossStreet", &CrossroadLayout::chanceToCrossStreet)
        .Field("spots", &CrossroadLayout::spots)
        .Field("frameCamera", &CrossroadLayout::frameCamera);
}

void CrossroadLayout::Awake() {
    EnsureBuilt();
}

// The flag is set before Build runs, so a call that comes back here while objects are being
// created returns at once instead of starting a second crossroad.
void CrossroadLayout::EnsureBuilt() {
    if (built_) return;
    built_ = true;
    Build();
}

// May be asked before this component's Awake has run, since it builds on demand. During the build
// the result stays unset until BuildPackages has made the object.
engine::GameObject* CrossroadLayout::Packages() {
    EnsureBuilt();
    return packages_.Get();
}

// Prefab names without their "Cars/" folder, which PlaceCar puts in front. GenerateSet picks by
// index, so reordering the list or changing its length changes the generated sets for the same
// seed.
const std::vector<std::string>& CrossroadLayout::SetCars() {
    static const std::vector<std::string> cars{
        "sedan_vektor", "hatch_kalina", "wagon_polar", "hatch_orion",   "liftback_baltika", "suv_sever",
        "sedan_neva",   "taxi_vektor",  "sedan_volna", "sport_molniya", "city_bonbon",      "retro_pobeda",
        "coupe_sokol",  "taxi_polar",   "city_kroshka", "hatch_lapochka", "classic_kopeyka", "suv_barin"};
    return cars;
}

// A positive carCount on the component wins, then the dictionary row whose prefab equals the
// scene's name, then 4. The dictionary may be absent, so both pointers are tested before use.
int CrossroadLayout::CarsPerSet() const {
    if (carCount > 0) return carCount;
    if (G::O && G::O->Dictionary) {
        engine::Scene* scene = gameObject()->scene();
        const std::string name = scene ? scene->name : "";
        if (auto row = G::O->Dictionary->Find<DictTypes::crossroad_scenes>(
                [&](const DictTypes::crossroad_scenes& r) { return r.prefab == name; }))
            return row->car_number;
    }
    return 4;
}

// For example "north 1 left sedan_volna" gives arm north, lane 1, a left arrow and that prefab.
// Words after the fourth are ignored. The queue place is not written in the text; Sets counts it.
// Whether the arm and lane exist is found out later, in PlaceCar.
CrossroadCar CrossroadLayout::ParseCar(const std::string& text) {
    std::istringstream words(text);
    CrossroadCar car;
    std::string turn;
    if (!(words >> car.arm >> car.lane >> turn >> car.prefab))
        throw std::invalid_argument("a crossroad car is written 'ARM LANE TURN CAR': '" + text + "'");
    auto parsed = crossroad::TurnFromName(turn);
    if (!parsed) throw std::invalid_argument("unknown arrow '" + turn + "' in '" + text + "'");
    car.turn = *parsed;
    return car;
}

// Counts the waiting places whose car still stands on the street, taking 2.5 as half a car's
// length and keeping 1 free at the end. With a stop line at -8 the rears are at -13.4, -21.9 and
// -30.4, so a street starting at -40 holds three cars and one starting at -20 holds one.
int CrossroadLayout::QueueCapacity(const Geometry& g, const crossroad::Entry& entry) {
    const CrossroadStreet& s = g.streets()[static_cast<size_t>(entry.lane.street)];
    int capacity = 0;
    for (int q = 0; q < kMaxQueue; ++q) {
        Vec3 slot = entry.Slot(q);
        float along = CrossroadAlongZ(s) ? slot.z : slot.x;
        float rear = along - static_cast<float>(entry.lane.sign) * 2.5f;
        // Later places lie still further out, so the first one that does not fit ends the count.
        if (rear < s.from + 1 || rear > s.to - 1) break;
        ++capacity;
    }
    return capacity;
}

std::vector<CrossroadCar> CrossroadLayout::GenerateSet(const Geometry& g, int index, int cars) const {
    // The set's number is part of the seed, so a set comes out the same however many others are
    // generated. The factor 131 keeps the sets of neighbouring seeds apart up to that many sets.
    CrossroadDice dice(static_cast<uint64_t>(setSeed) * 131 + static_cast<uint64_t>(index) + 1);
    // The arrows each entry lane may show: a lane of several turns only to its own side, and only
    // arrows whose way leads out of the crossroad.
    struct Place {
        // Points into the geometry's entries, so a Place must not outlive `g`.
        const crossroad::Entry* entry;
        std::vector<crossroad::Turn> turns;
        int capacity;
        int used = 0;
    };
    std::vector<Place> places;
    for (const crossroad::Entry& e : g.entries()) {
        const auto lanes = g.EntriesOf(e.arm);
        const int count = static_cast<int>(lanes.size());
        std::vector<crossroad::Turn> turns;
        for (crossroad::Turn t : {crossroad::Turn::straight, crossroad::Turn::left, crossroad::Turn::right,
                                  crossroad::Turn::doubleLeft, crossroad::Turn::doubleRight}) {
            const int n = crossroad::TurnsOf(t);
            // On an arm with several lanes, left arrows belong to lane 1, next to the centre line,
            // and right arrows to the outermost lane; lanes between them can only go straight. A
            // single lane may show either.
            if (count > 1 && n < 0 && e.lane.number != 1) continue;
            if (count > 1 && n > 0 && e.lane.number != count) continue;
            if (!g.Trace(e, t).valid) continue;
            // Plain arrows come up more often than the two-turn ones.
            int weight = n == 0 ? 3 : (n == 1 || n == -1) ? 3 : 1;
            // Weights are made by repetition: if all five arrows are possible the list has 3 + 3 +
            // 3 + 1 + 1 = 11 items, so a left turn comes up 3 times in 11 and a double left once.
            for (int w = 0; w < weight; ++w) turns.push_back(t);
        }
        int capacity = QueueCapacity(g, e);
        if (!turns.empty() && capacity > 0) places.push_back({&e, turns, capacity});
    }
    std::vector<CrossroadCar> set;
    for (int i = 0; i < cars; ++i) {
        // Pointers into `places` are kept here, which works because that vector no longer grows
        // once the cars are being dealt.
        std::vector<Place*> open;
        for (Place& p : places)
            if (p.used < p.capacity) open.push_back(&p);
        // When the lanes are full the set stays shorter than asked for.
        if (open.empty()) break;
        // Fill the emptier lanes first, so that the cars spread over the arms.
        int least = kMaxQueue;
        // With four free lanes the first four cars take one lane each, and the fifth becomes the
        // second car in one of them.
        for (Place* p : open) least = std::min(least, p->used);
        std::vector<Place*> emptiest;
        for (Place* p : open)
            if (p->used <= least) emptiest.push_back(p);
        // The draws come in a fixed order, lane, arrow, then car. Adding or moving a draw would
        // change the sets that follow from a given seed.
        Place* place = emptiest[static_cast<size_t>(dice.Below(static_cast<int>(emptiest.size())))];
        CrossroadCar car;
        car.arm = place->entry->arm;
        car.lane = place->entry->lane.number;
        car.turn = place->turns[static_cast<size_t>(dice.Below(static_cast<int>(place->turns.size())))];
        car.prefab = SetCars()[static_cast<size_t>(dice.Below(static_cast<int>(SetCars().size())))];
        // The place is taken before the counter moves on, so the first car of a lane gets 0, right
        // behind the stop line.
        car.queue = place->used++;
        set.push_back(car);
    }
    return set;
}

// Written sets come first, in their own order, and generated ones follow. The `cars` number
// applies to the generated sets alone; a written set has as many cars as it has lines. A malformed
// line throws out of here, and BuildPackages catches it.
std::vector<std::vector<CrossroadCar>> CrossroadLayout::Sets(int cars) const {
    std::vector<std::vector<CrossroadCar>> sets;
    for (const auto& written : carSets) {
        std::vector<CrossroadCar> set;
        std::map<std::pair<std::string, int>, int> queues;
        for (const std::string& text : written) {
            CrossroadCar car = ParseCar(text);
            // A new key starts at 0, so within one arm and lane the cars queue in the order they
            // are written.
            car.queue = queues[{car.arm, car.lane}]++;
            set.push_back(car);
        }
        sets.push_back(set);
    }
    const Geometry g = MakeGeometry();
    for (int i = 0; i < generatedSets; ++i) sets.push_back(GenerateSet(g, i, cars));
    return sets;
}

void CrossroadLayout::Build() {
    auto& world = engine::World::Current();
    // This local object owns the entries that the building steps point into, so none of those
    // pointers may be kept after Build returns.
    const Geometry g = MakeGeometry();
    world.BeginBuild();
    engine::GameObject* built = world.CreateObject("Built", gameObject()->scene());
    built->transform()->SetParent(transform(), false);
    BuildSurfaces(g, built->transform());
    BuildMarkings(g, built->transform());
    BuildTriggers(g, built->transform());
    BuildObstaclesAndSpots(g, built->transform());
    BuildLights(g, built->transform());
    BuildPedestrianWays(g, built->transform());
    BuildBikeRides(g, built->transform());
    world.EndBuild();
    // The root is activated once its parts are in place, and before the loop over the lamp heads,
    // whose setting has to come after they have woken.
    world.Activate(built);
    // The heads woke asking for a crossroad's lights; say so in any case.
    for (auto& head : heads_)
        if (head) head->isCrossroadsMode = true;
    // The sets wait inactive until the coordinator shows one.
    const auto sets = BuildPackages(g, built->transform());
    // Runs last because the view depends on which waiting places the sets fill.
    if (frameCamera) PlaceCamera(g, sets);
}

void CrossroadLayout::BuildSurfaces(const Geometry& g, engine::Transform* parent) {
    const CrossroadLook& look = CrossroadLookOf(kind);
    engine::Transform* surfaces = engine::World::Current().CreateObject("Surfaces")->transform();
    surfaces->SetParent(parent, false);
    float minX, maxX, minZ, maxZ;
    g.Extent(minX, maxX, minZ, maxZ);
    // The ground is the pavement: the streets lie on it, the blocks stand on it.
    {
        auto mesh = std::make_shared<engine::Mesh>();
        // Reaches 80 past the streets on each side. The box is 0.1 thick around -0.05, so its top
        // is at height 0, where the other heights are measured from.
        traffic::AppendBox(*mesh, {(minX + maxX) / 2, -0.05f, (minZ + maxZ) / 2},
                           {maxX - minX + 160, 0.1f, maxZ - minZ + 160});
        traffic::AddMeshObject("Ground", mesh, CrossroadHex(look.ground), surfaces);
    }
    auto asphalt = std::make_shared<engine::Mesh>();
    auto medians = std::make_shared<engine::Mesh>();
    auto rails = std::make_shared<engine::Mesh>();
    auto bikes = std::make_shared<engine::Mesh>();
    for (size_t i = 0; i < g.streets().size(); ++i) {
        const CrossroadStreet& s = g.streets()[i];
        const float lo = s.at - Geometry::HalfLow(s), hi = s.at + Geometry::HalfHigh(s);
        // The underside is set so that the top comes out at kAsphaltTop. Streets run whole through
        // their junctions and overlap there at one height, in one mesh and colour.
        CrossroadStreetBox(*asphalt, s, s.from, s.to, lo, hi, kAsphaltTop - 0.1f, 0.1f);
        const auto stretches = CrossroadOpenStretches(s, g.JunctionSpans(static_cast<int>(i)));
        for (auto [a0, a1] : stretches) {
            // Medians are laid on the open stretches alone, so they break off at junctions. They
            // are drawn in by 0.5 at the ends and 0.2 at the sides, which leaves a rim of asphalt
            // around them.
            if (s.median > 0) {
                CrossroadStreetBox(*medians, s, a0 + 0.5f, a1 - 0.5f, s.at - s.median / 2 + 0.2f, s.at + s.median / 2 - 0.2f,
                                   0, kRaised);
                // Four rails make two tracks, each 0.75 wide between rail centres. Here they lie
                // on top of the median; through the junctions, where there is none, they lie on
                // the asphalt.
                if (s.tram)
                    for (float off : {-1.2f, -0.45f, 0.45f, 1.2f})
                        CrossroadStreetBox(*rails, s, a0 + 0.5f, a1 - 0.5f, s.at + off - 0.06f, s.at + off + 0.06f, kRaised,
                                           0.05f);
            }
            // Both lanes are 1.5 wide and lie outside the asphalt with a gap of 0.3: from lo - 1.8
            // to lo - 0.3 on one side and from hi + 0.3 to hi + 1.8 on the other.
            if (s.bikeLane)
                for (float edge : {lo - 1.8f, hi + 0.3f})
                    CrossroadStreetBox(*bikes, s, a0, a1, edge, edge + 1.5f, 0, 0.012f);
        }
        // Tram rails run on through the junctions too.
        if (s.tram && s.median > 0)
            for (auto [lo2, hi2] : g.JunctionSpans(static_cast<int>(i)))
                for (float off : {-1.2f, -0.45f, 0.45f, 1.2f})
                    CrossroadStreetBox(*rails, s, lo2, hi2, s.at + off - 0.06f, s.at + off + 0.06f, kAsphaltTop, 0.012f);
    }
    traffic::AddMeshObject("Asphalt", asphalt, CrossroadHex(look.asphalt), surfaces);
    // Optional parts get an object only when some street has produced geometry for them.
    if (!medians->vertices.empty()) traffic::AddMeshObject("Medians", medians, CrossroadHex(look.median), surfaces);
    if (!rails->vertices.empty()) traffic::AddMeshObject("TramRails", rails, CrossroadHex("#9AA3B5"), surfaces);
    if (!bikes->vertices.empty()) traffic::AddMeshObject("BikeLanes", bikes, CrossroadHex("#2A807B"), surfaces);

    // Buildings along the streets, away from the junctions and the other streets.
    engine::Transform* props = engine::World::Current().CreateObject("Props")->transform();
    props->SetParent(parent, false);
    // Tests a point against each street's rectangle widened by the margin on all four sides.
    auto onStreet = [&](float x, float z, float margin) {
        for (const CrossroadStreet& s : g.streets()) {
            float a = CrossroadAlongZ(s) ? z : x, c = CrossroadAlongZ(s) ? x : z;
            if (a >= s.from - margin && a <= s.to + margin && c >= s.at - Geometry::HalfLow(s) - margin &&
                c <= s.at + Geometry::HalfHigh(s) + margin)
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < g.streets().size(); ++i) {
        const CrossroadStreet& s = g.streets()[i];
        for (int side : {-1, 1}) {
            // Building centres stand 9 from the asphalt's edge. That is more than the margin of
            // 6.5 tested below, so a street does not reject its own row, while a crossing street
            // clears the houses near its junction.
            const float c = side < 0 ? s.at - Geometry::HalfLow(s) - 9 : s.at + Geometry::HalfHigh(s) + 9;
            for (float a = s.from + 5; a <= s.to - 5; a += 11) {
                float x = CrossroadAlongZ(s) ? c : a, z = CrossroadAlongZ(s) ? a : c;
                if (onStreet(x, z, 6.5f)) continue;
                engine::GameObject* house = traffic::PlaceRoadProp(look.block, {x, 0, z}, side > 0, 0, props);
                // The side flag given to PlaceRoadProp is kept for streets along z; on streets
                // along x the rotation is replaced, with opposite headings for the two sides.
                if (!CrossroadAlongZ(s)) house->transform()->localRotation = engine::Quat::Euler(0, side > 0 ? 270.0f : 90.0f, 0);
            }
        }
    }
}

void CrossroadLayout::BuildMarkings(const Geometry& g, engine::Transform* parent) {
    const CrossroadLook& look = CrossroadLookOf(kind);
    auto mesh = std::make_shared<engine::Mesh>();
    auto kerbs = std::make_shared<engine::Mesh>();
    // A dash of 2.6 in a period of about 6.67 leaves a gap of about 4.07.
    const float dash = 2.6f, period = 40.0f / 6;
    for (size_t i = 0; i < g.streets().size(); ++i) {
        const CrossroadStreet& s = g.streets()[i];
        const auto spans = g.JunctionSpans(static_cast<int>(i));
        const float lo = s.at - Geometry::HalfLow(s), hi = s.at + Geometry::HalfHigh(s);
        for (auto [a0, a1] : CrossroadOpenStretches(s, spans)) {
            auto solid = [&](float c) {
                CrossroadStreetBox(*mesh, s, a0, a1, c - kMarkingWidth / 2, c + kMarkingWidth / 2, kAsphaltTop, 0.015f);
            };
            auto dashed = [&](float c) {
                // A dash is drawn only if it fits whole, so none sticks out into a junction.
                for (float a = a0; a + dash <= a1; a += period)
                    CrossroadStreetBox(*mesh, s, a, a + dash, c - kMarkingWidth / 2, c + kMarkingWidth / 2, kAsphaltTop, 0.015f);
            };
            // The double centre line is needed where opposite directions meet directly. A median
            // already parts them, and a one-way street has nothing to part. Its strips are 0.16
            // wide at 0.15 to either side, leaving 0.14 between them.
            if (s.median <= 0 && s.forwardLanes > 0 && s.backwardLanes > 0) {
                solid(s.at - 0.15f);
                solid(s.at + 0.15f);
            }
            // The dashes run on the centre side of lanes 2 and up, which is the border with the
            // lane before. On a plain street along z at 0, forward lane 2 is centred on 6 and its
            // dashes on 4; along x the same lane lies at -6 and its dashes at -4.
            for (const crossroad::Lane& lane : g.lanes())
                if (lane.street == static_cast<int>(i) && lane.number > 1)
                    dashed(lane.offset - static_cast<float>(lane.sign) * (CrossroadAlongZ(s) ? 1.0f : -1.0f) *
                                             crossroad::kLaneWidth / 2);
            for (float c : {lo, hi}) CrossroadStreetBox(*kerbs, s, a0, a1, c - 0.15f, c + 0.15f, 0, 0.12f);
        }
        // Zebras in front of each junction and stop lines across the entry lanes.
        for (auto [j0, j1] : spans)
            for (float edge : {j0, j1}) {
                // The comparison is exact because `edge` is a copy of j0 or j1.
                const float dir = edge == j0 ? -1.0f : 1.0f;  // outwards from the junction
                // Where the street ends at or inside the junction there is no road beyond this
                // edge, so no zebra is drawn there.
                if (edge - 0.1f < s.from || edge + 0.1f > s.to) continue;
                // Stripes 0.5 wide with equal gaps. They lie between 0.6 and 3.4 from the
                // junction, short of the stop line, whose near edge is at 3.8.
                for (float c = lo + 0.6f; c < hi - 0.4f; c += 1.0f)
                    CrossroadStreetBox(*mesh, s, edge + dir * 0.6f, edge + dir * 3.4f, c, c + 0.5f, kAsphaltTop, 0.012f);
            }
    }
    for (const crossroad::Entry& e : g.entries()) {
        const CrossroadStreet& s = g.streets()[static_cast<size_t>(e.lane.street)];
        // Leaves 0.1 free on both sides of the lane, so stop lines of neighbouring lanes do not
        // join.
        const float half = crossroad::kLaneWidth / 2 - 0.1f;
        CrossroadStreetBox(*mesh, s, e.stopLine - 0.2f, e.stopLine + 0.2f, e.lane.offset - half, e.lane.offset + half,
                           kAsphaltTop, 0.015f);
    }
    traffic::AddMeshObject("Markings", mesh, CrossroadHex(look.marking), parent);
    traffic::AddMeshObject("Kerbs", kerbs, CrossroadHex(look.kerb), parent);
}

void CrossroadLayout::BuildTriggers(const Geometry& g, engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* turns = world.CreateObject("Turns")->transform();
    turns->SetParent(parent, false);
    // Triggers stay out of the taps' rays: a tap goes to the car under the finger.
    for (const crossroad::TurnTrigger& t : g.triggers()) {
        // The object carries the trigger's name, which is chosen for cars along z; Trace reads the
        // same names with the hand reversed for cars along x.
        engine::GameObject* o = world.CreateObject(t.name);
        o->tag = "CrossroadTurn";
        o->layer = engine::Layers::IgnoreRaycast;
        o->transform()->SetParent(turns, false);
        // The box is 3 high, so a centre at 1.5 makes it stand on the ground. The money lines
        // below use the same height.
        o->transform()->localPosition = {t.centre.x, 1.5f, t.centre.z};
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {t.size, 3, t.size};
    }
    engine::Transform* lines = world.CreateObject("MoneyLines")->transform();
    lines->SetParent(parent, false);
    for (const crossroad::MoneyLine& m : g.moneyLines()) {
        engine::GameObject* o = world.CreateObject("MoneyLine " + m.arm);
        o->tag = "Money Line";
        o->layer = engine::Layers::IgnoreRaycast;
        o->transform()->SetParent(lines, false);
        o->transform()->localPosition = {m.centre.x, 1.5f, m.centre.z};
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = m.size;
        // A money line is 1 thick and at least one lane of 4 wide, so the longer side tells which
        // way it runs.
        const bool alongX = m.size.x > m.size.z;
        Vec3 strip = alongX ? Vec3{m.size.x - 0.4f, 0.015f, 0.35f} : Vec3{0.35f, 0.015f, m.size.z - 0.4f};
        // The parent sits 1.5 above the ground, so 1.5 is taken off again to bring the strip down
        // to the road paint.
        engine::GameObject* def =
            traffic::AddBoxObject("def", {0, kMarkingTop - 1.5f, 0}, strip, CrossroadHex("#B8C4D6"), o->transform());
        // The active strip is wider, 0.8 against 0.35, and 0.01 higher, so it covers the default
        // one where both are shown.
        Vec3 wide = alongX ? Vec3{strip.x, strip.y, 0.8f} : Vec3{0.8f, strip.y, strip.z};
        engine::GameObject* active =
            traffic::AddBoxObject("active", {0, kMarkingTop - 1.49f, 0}, wide, CrossroadHex("#F2A541"), o->transform());
        auto* line = o->AddComponent<MoneyLineController>();
        line->def = def;
        line->active = active;
    }
}

void CrossroadLayout::BuildObstaclesAndSpots(const Geometry& g, engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* obstacles = world.CreateObject("BikeObstacles")->transform();
    obstacles->SetParent(parent, false);
    // The height written in the scene is dropped, and the obstacle is placed at ground level.
    for (Vec3 p : bikeObstacles) crossroad::AddBicycle({p.x, 0, p.z}, obstacles, false);
    engine::Transform* spots0 = world.CreateObject("Spots")->transform();
    spots0->SetParent(parent, false);
    // Spots are empty objects: a name, a position and a yaw under one parent.
    auto spot = [&](const std::string& name, Vec3 p, float yaw) {
        engine::GameObject* o = world.CreateObject(name);
        o->transform()->SetParent(spots0, false);
        o->transform()->localPosition = p;
        o->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
    };
    // A light stands at the kerb on the right of every arm's stop line, and pedestrians cross
    // on the zebras in front of it.
    std::map<std::string, bool> lit;
    for (const crossroad::Entry& e : g.entries()) {
        // An arm has one entry per lane, but gets one light and one crossing. A name not yet in
        // the map reads as false, so its first entry does the work.
        if (lit[e.arm]) continue;
        lit[e.arm] = true;
        const auto lanes = g.EntriesOf(e.arm);
        // The list holds at least `e` itself, so there is a last element, and sorting by number
        // makes it the lane nearest the kerb.
        const crossroad::Entry& outer = *lanes.back();
        // Undoes the offset of the first waiting car: a place at -10.9 with a heading of +z leads
        // back to the stop line at -8.
        Vec3 stop = outer.Slot(0) + outer.lane.heading * crossroad::kFirstCarBehindStop;
        // Half a lane and 0.8 more from the lane's centre puts the light just outside the asphalt.
        spot("TrafficLight", stop + outer.lane.right * (crossroad::kLaneWidth / 2 + 0.8f), outer.Yaw());
        // Halfway through the stop gap, 2 from the junction, which is also the middle of the
        // zebra's 0.6 to 3.4.
        spot("Crossing", stop + outer.lane.heading * (crossroad::kStopGap / 2), outer.Yaw());
    }
    for (const RoadSpot& s : spots) spot(s.name, s.position, s.yaw);
    // Street lamps at the corners of every junction, lit at night.
    for (size_t i = 0; i < g.streets().size(); ++i) {
        const CrossroadStreet& s = g.streets()[i];
        // A junction involves a street along z and one along x, so going through the first kind
        // alone keeps its corners from being handled twice.
        if (!CrossroadAlongZ(s)) continue;
        for (auto [j0, j1] : g.JunctionSpans(static_cast<int>(i)))
            for (float a : {j0 - 1.0f, j1 + 1.0f})
                for (float c : {s.at - Geometry::HalfLow(s) - 1.0f, s.at + Geometry::HalfHigh(s) + 1.0f}) {
                    spot("Lamp", {c, 0, a}, 0);
                    // The spot is made in any case, but the post only at night. The time of day is
                    // read once, while building.
                    if (!GameManager::isDayLight) traffic::PlaceRoadProp("lamp_post", {c, 0, a}, c > s.at, 0, spots0);
                }
    }
}

// An unknown lane or a missing template is logged and gives null, and the caller goes on with the
// next car, so one bad entry does not cost the rest of the set.
engine::GameObject* CrossroadLayout::PlaceCar(const CrossroadCar& car, const Geometry& g, engine::Transform* set) {
    const crossroad::Entry* entry = g.FindEntry(car.arm, car.lane);
    if (!entry) {
        engine::Log::Error("CrossroadLayout: no entry lane " + std::to_string(car.lane) + " on arm '" + car.arm + "'");
        return nullptr;
    }
    auto t = engine::Resources::LoadTemplate("Cars/" + car.prefab);
    if (!t) {
        engine::Log::Error("CrossroadLayout: no car template 'Cars/" + car.prefab + "'");
        return nullptr;
    }
    engine::GameObject* o = engine::Instantiate(*t, set);
    // Cars of one model in a set are told apart by a number after the first one's name.
    int same = 0;
    // The new car is already a child of the set, so it has to be left out of the count. The space
    // after the prefab name keeps a longer name with the same beginning from matching. Three equal
    // cars become "sedan_neva", "sedan_neva 2" and "sedan_neva 3".
    for (engine::Transform* other : set->children())
        if (const std::string& name = other->gameObject()->name;
            other->gameObject() != o && (name == car.prefab || name.rfind(car.prefab + " ", 0) == 0))
            ++same;
    o->name = same == 0 ? car.prefab : car.prefab + " " + std::to_string(same + 1);
    o->transform()->localPosition = entry->Slot(car.queue);
    o->transform()->localRotation = engine::Quat::Euler(0, entry->Yaw(), 0);
    auto* controller = o->GetComponent<CarController>();
    // A template without a controller is still placed, but gets no arrow and no direction signs.
    if (!controller) return o;
    // The arrow is carried over by its number, so Turn and CarDirection must keep the same order
    // of values.
    controller->carDirection = static_cast<CarController::CarDirection>(static_cast<int>(car.turn));
    controller->lineNumber = car.lane;
    controller->regularDriver = true;
    if (G::O && G::O->Dictionary) {
        if (auto row = G::O->Dictionary->Find<DictTypes::cars>(
                [&](const DictTypes::cars& r) { return r.prefab == car.prefab; })) {
            controller->carDictID = row->id;
            controller->set_carType(row->car_type);
        }
    }
    float height = 1.6f;
    // The signs hang 0.45 above the top of the collider: a box centred at 0.8 and 1.5 high ends at
    // 1.55, which puts them at 2.0. Without a box the car is taken as 1.6 high.
    if (auto* box = o->GetComponent<engine::BoxCollider>()) height = box->center.y + box->size.y / 2;
    crossroad::AddDirectionSigns(o->transform(), height + 0.45f);
    return o;
}

std::vector<std::vector<CrossroadCar>> CrossroadLayout::BuildPackages(const Geometry& g, engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::GameObject* packages = world.CreateObject("Packages");
    packages->transform()->SetParent(parent, false);
    packages_ = packages;
    std::vector<std::vector<CrossroadCar>> sets;
    try {
        // If a written line throws, the assignment does not happen and `sets` stays empty. The
        // error is logged, and the crossroad stands without cars.
        sets = Sets(CarsPerSet());
    } catch (const std::invalid_argument& e) {
        engine::Log::Error(std::string("CrossroadLayout: ") + e.what());
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        engine::GameObject* set = world.CreateObject("Set" + std::to_string(i + 1));
        set->transform()->SetParent(packages->transform(), false);
        // The set is switched off before its cars are added, so they are put into an inactive
        // parent from the start.
        set->SetActive(false);
        for (const CrossroadCar& car : sets[i]) PlaceCar(car, g, set->transform());
    }
    return sets;
}

void CrossroadLayout::PlaceCamera(const Geometry& g, const std::vector<std::vector<CrossroadCar>>& sets) {
    engine::GameObject* eye = engine::World::Current().FindWithTag("MainCamera");
    if (!eye) return;
    // Frame the junctions and every waiting place a set uses.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    auto frame = [&](Vec3 p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    };
    // First places are framed for each entry, used or not, so the arms stay in view even when the
    // sets leave some of them empty.
    for (const crossroad::Entry& e : g.entries()) frame(e.Slot(0));
    for (const auto& set : sets)
        for (const CrossroadCar& car : set)
            if (const crossroad::Entry* e = g.FindEntry(car.arm, car.lane)) frame(e->Slot(car.queue));
    // Without entries the range is still inside out, and the camera is left where it was.
    if (minX > maxX) return;
    const float cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
    // The frame runs through car centres, so 3.5 is added on each side to take in the cars
    // themselves.
    const float halfWidth = (maxX - minX) / 2 + 3.5f, halfDepth = (maxZ - minZ) / 2 + 3.5f;
    auto* camera = eye->GetComponent<engine::Camera>();
    const float fov = camera ? camera->fieldOfView : 60;
    // The portrait screen is half as wide as it is tall.
    const float tanHalfV = std::tan(fov * 0.5f * 3.14159265f / 180);
    // The field of view is vertical; the horizontal tangent follows from the screen's width to
    // height ratio of one half.
    const float tanHalfH = tanHalfV * 0.5f;
    const float pitch = 62;
    const float fromWidth = halfWidth / tanHalfH;
    const float fromDepth = halfDepth / tanHalfV;
    // The larger distance fits both directions. At 60 degrees, a half width of 15 needs about 52
    // and a half depth of 20 about 34.6, so the width decides and 0.98 brings the camera to about
    // 50.9.
    const float distance = std::max(fromWidth, fromDepth) * 0.98f;
    const float rad = pitch * 3.14159265f / 180;
    // The camera is moved back from the centre along its line of sight, up by the sine and towards
    // -z by the cosine of the pitch, so the centre of the frame stays in the middle of the
    // picture.
    eye->transform()->set_position({cx, distance * std::sin(rad), cz - distance * std::cos(rad)});
    eye->transform()->set_rotation(engine::Quat::Euler(pitch, 0, 0));
}

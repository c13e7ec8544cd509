// Builders of motorbikes and scooters: two narrow wheels, a frame, and a rider in a helmet
// leaning over the bars (upright on a scooter).
#include "traffic/vehicles/TwoWheelerBuilders.h"

#include <cmath>
#include <functional>

#include "traffic/vehicles/VehicleBuilders.h"

using engine::Color;
using engine::Vec3;
namespace P = ModelPalette;

namespace {

// Builds a two-wheeler from the length, height and wheel diameter in the build: wheels first, then
// the body, the rider and the lamps, and last the roof and belt measures and the sign anchor. Body
// heights are multiples of the wheel diameter, or offsets from a floor derived from it. The rider
// takes up the height left between seat and vehicle top, so the seat, hip and handlebar numbers of
// a builder must be changed together.
constexpr float kBikeWheelWidth = 0.16f;

// The rider's clothes and helmet, chosen by the model so one model always wears the same.
Color RiderClothes(const std::string& prefab) {
    // The table is parsed once, at the first call. The remainder keeps the index within its five
    // entries, so a change in their number must change the 5 as well. std::hash may differ between
    // standard libraries, and the choice with it.
    static const Color clothes[] = {HexColor("#C9463F"), HexColor("#2E4A7A"), HexColor("#D8C3A0"),
                                    HexColor("#3F7A55"), HexColor("#E7803A")};
    return clothes[std::hash<std::string>{}(prefab) % 5];
}

void AddBikeWheels(VehicleBuild& b, float frontZ, float rearZ) {
    // Half the diameter puts the tyre's lowest point at y = 0. The hub is 0.04 wider than the
    // tyre, so it shows by 0.02 on each side.
    float y = b.D * 0.5f;
    for (float z : {frontZ, rearZ}) {
        b.parts.Cylinder("Wheel", {0, y, z}, b.D, kBikeWheelWidth, 14, P::Tyre);
        b.parts.Cylinder("Hub", {0, y, z}, b.D * 0.4f, kBikeWheelWidth + 0.04f, 6, P::Hub);
    }
}

// A seated rider: hips at (hipY, hipZ), the torso leaning forward by `lean` degrees, the head's
// top at the vehicle's height.
void AddRider(VehicleBuild& b, float hipY, float hipZ, float lean, float barZ) {
    Color clothes = RiderClothes(b.recipe.prefab);
    const float head = 0.3f;
    float rad = lean * 3.14159265f / 180.0f;
    // The upright room left under the head is divided by the cosine to get the leaning length. For
    // height 1.5, hips at 0.8 and a lean of 30, 0.38 is left and the torso is 0.439 long; the
    // shoulders come to 1.18 and the helmet's top to 1.5. The hips must be more than 0.32 below
    // the vehicle's height.
    float torso = (b.H - hipY - head - 0.02f) / std::cos(rad);
    // The middle lies halfway along the leaning line, so turning the box about it by the same
    // angle keeps its lower end at the hips.
    float cy = hipY + torso * 0.5f * std::cos(rad), cz = hipZ + torso * 0.5f * std::sin(rad);
    b.parts.Turned(b.parts.Box("RiderTorso", {0, cy, cz}, {0.46f, torso, 0.28f}, clothes), {lean, 0, 0});
    float sy = hipY + torso * std::cos(rad), sz = hipZ + torso * std::sin(rad);
    Color helmet = (std::hash<std::string>{}(b.recipe.prefab) & 1) ? P::Tyre : P::RoofCap;
    b.parts.Box("RiderHelmet", {0, sy + head * 0.5f + 0.02f, sz + 0.04f}, {head, head, head + 0.04f}, helmet);
    // Arms from the shoulders to the bars.
    float ay = sy - 0.12f, az = (sz + barZ) * 0.5f;
    // The minimum keeps the arms' length positive when the shoulders are level with the bars or
    // ahead of them.
    float reach = std::max(0.2f, barZ - sz);
    b.parts.Turned(b.parts.Box("RiderArms", {0, ay - 0.05f, az}, {0.6f, 0.1f, reach}, clothes), {20, 0, 0});
    // Thighs forward from the hips, shins down to the pegs.
    Color trousers = P::Ink;
    b.parts.Box("RiderLegs", {0, hipY - 0.02f, hipZ + 0.22f}, {0.44f, 0.16f, 0.46f}, trousers);
    // The shins span 0.25 to 0.95 of the hip height, so they follow a higher or lower seat.
    b.parts.Box("RiderShins", {0, hipY * 0.6f, hipZ + 0.42f}, {0.44f, hipY * 0.7f, 0.14f}, trousers);
}

void AddBikeLamps(VehicleBuild& b, float headY, float frontZ, float tailY, float rearZ) {
    LampSpots lamps;
    lamps.headY = headY;
    lamps.tailY = tailY;
    lamps.frontZ = frontZ;
    lamps.rearZ = rearZ;
    lamps.lampWidth = 0.12f;
    lamps.headHeight = 0.12f;
    lamps.tailHeight = 0.08f;
    lamps.indicatorSize = 0.08f;
    lamps.inset = b.W * 0.5f - 0.06f;
    AddLamps(b, lamps);
}

}  // namespace

void BuildMotorbike(VehicleBuild& b) {
    // The axles sit half a wheel in from the ends, so the tyres just fill the length: with length
    // 2.1 and diameter 0.6 the front axle is at 0.75 and its tyre ends at 1.05.
    float front = b.L * 0.5f - b.D * 0.5f, rear = -front;
    AddBikeWheels(b, front, rear);
    Color frame = b.recipe.Has("chrome") ? P::Chrome : P::Steel;
    b.parts.Box("Engine", {0, b.D * 0.68f, 0.05f}, {0.34f, 0.32f, 0.55f}, frame);
    b.parts.Bevel("PaintTank", {0, b.D * 1.2f, 0.3f}, {0.36f, 0.26f, 0.62f}, b.paint());
    b.parts.Bevel("PaintCowl", {0, b.D * 1.15f, rear + 0.45f}, {0.28f, 0.18f, 0.7f}, b.paint());
    b.parts.Box("Seat", {0, b.D * 1.3f + 0.02f, -0.25f}, {0.3f, 0.08f, 0.55f}, P::Tyre);
    auto* fork = b.parts.Box("Fork", {0, b.D * 0.95f, front - 0.12f}, {0.1f, b.D * 0.95f, 0.08f}, frame);
    // The sign is opposite to the rider's lean: the fork's top tips back and its foot forward.
    b.parts.Turned(fork, {-22, 0, 0});
    float barY = b.D * 1.55f, barZ = front - 0.32f;
    b.parts.Box("Handlebar", {0, barY, barZ}, {0.72f, 0.05f, 0.05f}, P::Tyre);
    float lampZ = front - 0.1f;
    b.parts.Box("Headlamp", {0, b.D * 1.3f, lampZ}, {0.22f, 0.2f, 0.14f}, b.paint());
    if (b.recipe.Has("rack"))
        b.parts.Box("Panniers", {0, b.D * 0.95f, rear + 0.25f}, {b.W, 0.34f, 0.45f}, P::Bumper);
    if (b.recipe.Has("spoiler"))
        b.parts.Turned(b.parts.Bevel("PaintFairing", {0, b.D * 1.45f, front - 0.2f}, {0.44f, 0.36f, 0.16f},
                                     b.paint()),
                       {-30, 0, 0});
    AddRider(b, b.D * 1.36f, -0.25f, 30, barZ);
    // Half the headlamp's depth of 0.14 brings the lens to its front face, and rear + 0.1 is the
    // back face of the cowl. Move these lamps along with those parts.
    AddBikeLamps(b, b.D * 1.3f, lampZ + 0.07f, b.D * 1.2f, rear + 0.1f);
    b.roofY = b.H;
    b.roofZ = 0;
    b.roofLength = 0.5f;
    b.roofWidth = 0.4f;
    b.beltY = b.D;
    PlaceSignAnchor(b, b.H + 0.7f);
}

void BuildScooter(VehicleBuild& b) {
    float front = b.L * 0.5f - b.D * 0.5f - 0.05f, rear = -front;
    AddBikeWheels(b, front, rear);
    float floorY = b.D * 0.75f;
    b.parts.Box("PaintFloor", {0, floorY, 0.1f}, {0.36f, 0.1f, 0.7f}, b.paint());
    b.parts.Bevel("PaintShield", {0, floorY + 0.4f, front - 0.28f}, {0.46f, 0.8f, 0.14f}, b.paint());
    b.parts.Bevel("PaintBody", {0, floorY + 0.22f, rear + 0.3f}, {0.42f, 0.4f, 0.7f}, b.paint());
    b.parts.Box("Seat", {0, floorY + 0.46f, rear + 0.35f}, {0.32f, 0.08f, 0.55f}, P::Tyre);
    float barY = floorY + 0.86f, barZ = front - 0.3f;
    b.parts.Box("Handlebar", {0, barY, barZ}, {0.6f, 0.06f, 0.06f}, P::Tyre);
    // The hips lie 0.02 above the seat's top, which is at floorY + 0.5.
    AddRider(b, floorY + 0.52f, rear + 0.4f, 8, barZ);
    // The head lens stands 0.01 ahead of the shield's front face, and the tail lamps lie on the
    // back face of the body.
    AddBikeLamps(b, floorY + 0.62f, front - 0.2f, floorY + 0.3f, rear - 0.05f);
    b.roofY = b.H;
    b.roofZ = 0;
    b.roofLength = 0.5f;
    b.roofWidth = 0.4f;
    b.beltY = floorY;
    PlaceSignAnchor(b, b.H + 0.7f);
}

// Builders of vans, trucks and buses: tall cabs with flat windscreens, cargo boxes, tipper beds,
// a tractor with its trailer, and the long windowed bus, each with its own wheel layout.
#include "traffic/vehicles/HeavyVehicleBuilders.h"

#include <algorithm>

#include "traffic/vehicles/VehicleBuilders.h"

using engine::Color;
using engine::Vec3;
namespace P = ModelPalette;

namespace {

// For the trucks and the bus; the van passes its own narrower 0.32.
constexpr float kHeavyWheelWidth = 0.42f;

// Lamps of a truck or bus: square-ish lamps low on the cab front and the rear, indicators as
// 0.3 squares at 0.9 high.
void AddHeavyLamps(VehicleBuild& b, float headY, float frontZ, float rearZ) {
    LampSpots lamps;
    lamps.headY = headY;
    lamps.tailY = 0.9f;
    lamps.frontZ = frontZ;
    lamps.rearZ = rearZ;
    lamps.inset = 0.45f;
    lamps.lampWidth = 0.4f;
    lamps.headHeight = 0.22f;
    lamps.tailHeight = 0.22f;
    lamps.indicatorSize = 0.3f;
    lamps.indicatorY = 0.9f;
    AddLamps(b, lamps);
}

// A truck's cab at the front: a bevelled box with its windscreen and side windows.
void AddCab(VehicleBuild& b, float length, float height, float bottom) {
    // The cab's face is flush with the vehicle's front. With b.L = 8 and a length of 1.9 the
    // centre is at 4 - 0.95 = 3.05 and the cab spans 2.1 to 4.
    float front = b.L * 0.5f;
    float z = front - length * 0.5f;
    b.parts.Bevel("PaintCab", {0, bottom + height * 0.5f, z}, {b.W, height, length}, b.paint());
    // Centred at 70 percent of the cab's height and 32 percent high, the windscreen covers 54 to
    // 86 percent. It stands 0.01 in front of the cab, since two faces in one plane would flicker.
    float glassY = bottom + height * 0.7f;
    b.parts.Quad("Windscreen", {0, glassY, front + 0.01f}, b.W * 0.84f, height * 0.32f, Facing::Front, P::Glass);
    // One box right through the cab makes both side windows: it is 0.02 wider than the body, so
    // 0.01 of glass shows on each side.
    b.parts.Box("CabWindows", {0, glassY, z + length * 0.12f}, {b.W + 0.02f, height * 0.3f, length * 0.45f},
                P::Glass);
    b.parts.Box("CabRoof", {0, bottom + height + 0.03f, z}, {b.W * 0.85f, 0.06f, length * 0.8f}, P::RoofCap);
}

}  // namespace

// Like the other builders here, works out the heights, adds the body parts, and fills the roof and
// belt fields before the shared helpers for wheels, bumpers, lamps, sign anchor and options run.
void BuildVan(VehicleBuild& b) {
    float bottom = b.D * 0.32f;
    float front = b.L * 0.5f, rear = -front;
    // 15 percent of the length, at most 0.75: a van with b.L = 4.4 gets 0.66, and from 5 up the
    // limit holds.
    float noseLength = std::min(0.75f, b.L * 0.15f);
    // Leaves room for the 0.06 roof cap, whose top then lies exactly at b.H.
    float top = b.H - 0.06f;
    float belt = bottom + (b.H - bottom) * 0.4f;
    // The box of the body behind a short bonnet.
    float bodyFront = front - noseLength;
    b.parts.Bevel("PaintBody", {0, (bottom + top) * 0.5f, (bodyFront + rear) * 0.5f},
                  {b.W, top - bottom, bodyFront - rear}, b.paint());
    // Reaches from the front to 0.1 inside the body box, so no gap opens between the two.
    b.parts.Bevel("PaintBonnet", {0, (bottom + belt) * 0.5f, front - noseLength * 0.5f - 0.05f},
                  {b.W * 0.98f, belt - bottom, noseLength + 0.1f}, b.paint());
    float glassBottom = belt + 0.1f;
    b.parts.Quad("Windscreen", {0, (glassBottom + top - 0.12f) * 0.5f, bodyFront + 0.01f}, b.W * 0.86f,
                 top - 0.12f - glassBottom, Facing::Front, P::Glass);
    bool windows = b.recipe.Has("windows");
    // With "windows" the glass runs along 86 percent of the body. Without it only a 0.9 pane
    // remains, from 0.15 to 1.05 behind the body's front.
    float windowLength = windows ? (bodyFront - rear) * 0.86f : 0.9f;
    float windowZ = windows ? (bodyFront + rear) * 0.5f + 0.05f : bodyFront - 0.6f;
    b.parts.Box("SideWindows", {0, (glassBottom + top - 0.12f) * 0.5f, windowZ},
                {b.W + 0.02f, top - 0.12f - glassBottom, windowLength}, P::Glass);
    b.parts.Box("RoofCap", {0, top + 0.03f, (bodyFront + rear) * 0.5f}, {b.W * 0.7f, 0.06f, (bodyFront - rear) * 0.75f},
                P::RoofCap);
    b.roofY = b.H;
    b.roofZ = (bodyFront + rear) * 0.5f;
    b.roofLength = (bodyFront - rear) * 0.75f;
    b.roofWidth = b.W * 0.7f;
    b.beltY = belt - 0.12f;
    // The middle of the body box, which is shifted back by half the bonnet; the belt stops 0.1
    // short of each of its ends.
    b.beltZ = -noseLength * 0.5f;
    b.beltLength = b.L - noseLength - 0.2f;

    // The lower limit keeps the wheels away from the ends when b.D is small: 0.7 gives 0.77, while
    // 0.6 would give 0.66 and is raised to 0.75.
    float axle = std::max(0.75f, b.D * 1.1f);
    AddWheels(b, {front - axle, rear + axle}, 0.32f);
    AddBumpers(b, bottom + 0.12f, 0.24f, front - 0.02f, rear + 0.02f);
    LampSpots lamps;
    lamps.headY = belt - 0.18f;
    lamps.tailY = belt - 0.1f;
    lamps.frontZ = front;
    lamps.rearZ = rear;
    AddLamps(b, lamps);
    PlaceSignAnchor(b, b.H + 0.75f);
    AddOptions(b);
}

void BuildBoxTruck(VehicleBuild& b) {
    float bottom = b.D * 0.45f;
    float front = b.L * 0.5f, rear = -front;
    // Subtracting bottom puts the cab's top at 72 percent of b.H, whatever the ground clearance.
    float cabLength = 1.9f, cabHeight = b.H * 0.72f - bottom;
    AddCab(b, cabLength, cabHeight, bottom);
    // The cargo box behind the cab, on a dark chassis; a fire engine's is painted and carries
    // its ladder, a lorry's is the light cargo colour.
    bool fire = b.recipe.Has("fire");
    float boxFront = front - cabLength - 0.15f;
    // Exactly the chassis' top: that part is centred at bottom + 0.1 and 0.3 high, so the box
    // rests on it.
    float boxBottom = bottom + 0.25f;
    // Colour and part name must agree. CarModel repaints by the "Paint" prefix, so a fire engine's
    // box follows a new body colour and a CargoBox keeps its own.
    Color boxColor = fire ? b.paint() : P::RoofCap;
    b.parts.Box(fire ? "PaintBox" : "CargoBox", {0, (boxBottom + b.H) * 0.5f, (boxFront + rear) * 0.5f},
                {b.W, b.H - boxBottom, boxFront - rear}, boxColor);
    b.parts.Box("Chassis", {0, bottom + 0.1f, 0}, {b.W * 0.7f, 0.3f, b.L - 0.3f}, P::Bumper);
    b.roofY = fire ? b.H : b.H;
    b.roofZ = (boxFront + rear) * 0.5f;
    b.roofLength = boxFront - rear;
    b.roofWidth = b.W;
    b.beltY = boxBottom + 0.5f;
    b.beltZ = 0;
    b.beltLength = b.L - 0.1f;
    float axle = b.D * 1.0f + 0.3f;
    // The rear axle sits 0.6 farther in than the front one. With b.L = 8 and b.D = 0.9 the axles
    // are at 2.8 and -2.2.
    AddWheels(b, {front - axle, rear + axle + 0.6f}, kHeavyWheelWidth);
    AddBumpers(b, bottom + 0.05f, 0.3f, front - 0.02f, rear + 0.02f);
    AddHeavyLamps(b, bottom + 0.45f, front, rear);
    PlaceSignAnchor(b, b.H + 0.8f);
    AddOptions(b);
}

void BuildTipper(VehicleBuild& b) {
    float bottom = b.D * 0.45f;
    float front = b.L * 0.5f, rear = -front;
    float cabLength = 2.0f, cabHeight = b.H * 0.9f - bottom;
    AddCab(b, cabLength, cabHeight, bottom);
    // The open bed with its load of gravel, tilted back a little.
    float bedFront = front - cabLength - 0.2f;
    float bedBottom = bottom + 0.35f;
    // With b.H = 3 and b.D = 1 the bed starts at 0.8, is about 1.36 high and ends near 2.16, below
    // the cab's roof.
    float bedHeight = (b.H - bedBottom) * 0.62f;
    float bedZ = (bedFront + rear) * 0.5f;
    b.parts.Bevel("PaintBed", {0, bedBottom + bedHeight * 0.5f, bedZ}, {b.W, bedHeight, bedFront - rear},
                  b.paint());
    // Sinks 0.02 into the bed and shows 0.12 above it. Its name lacks the "Paint" prefix, so it
    // keeps its colour when the truck is repainted.
    b.parts.Box("Load", {0, bedBottom + bedHeight + 0.05f, bedZ}, {b.W * 0.86f, 0.14f, (bedFront - rear) * 0.9f},
                HexColor("#8C7B5E"));
    b.parts.Box("Chassis", {0, bottom + 0.1f, 0}, {b.W * 0.7f, 0.3f, b.L - 0.3f}, P::Bumper);
    // The roof fields describe the cab's roof cap, as the bed has no roof; the belt fields lie on
    // the bed's sides.
    b.roofY = bottom + cabHeight + 0.06f;
    b.roofZ = front - cabLength * 0.5f;
    b.roofLength = cabLength * 0.8f;
    b.roofWidth = b.W * 0.85f;
    b.beltY = bedBottom + bedHeight * 0.5f;
    b.beltZ = bedZ;
    b.beltLength = bedFront - rear;
    float axle = b.D * 1.0f + 0.3f;
    // The two rear axles stand 1.1 * b.D apart, so their spacing grows with b.D.
    AddWheels(b, {front - axle, rear + axle + b.D * 1.1f, rear + axle}, kHeavyWheelWidth);
    AddBumpers(b, bottom + 0.05f, 0.3f, front - 0.02f, rear + 0.02f);
    AddHeavyLamps(b, bottom + 0.45f, front, rear);
    PlaceSignAnchor(b, b.H + 0.8f);
    AddOptions(b);
}

void BuildSemi(VehicleBuild& b) {
    float bottom = b.D * 0.45f;
    float front = b.L * 0.5f, rear = -front;
    float cabLength = 2.4f, cabHeight = b.H * 0.82f - bottom;
    AddCab(b, cabLength, cabHeight, bottom);
    // The trailer: a long box on its own, a gap behind the cab.
    float trailerFront = front - cabLength - 0.5f;
    float trailerBottom = b.D + 0.25f;
    b.parts.Box("Trailer", {0, (trailerBottom + b.H) * 0.5f, (trailerFront + rear) * 0.5f},
                {b.W, b.H - trailerBottom, trailerFront - rear}, P::RoofCap);
    // The trailer's one painted part, carrying the body colour back from the cab. It is 0.02 wider
    // than the box so that it shows on the sides.
    b.parts.Box("PaintTrailerBand", {0, trailerBottom + 0.25f, (trailerFront + rear) * 0.5f},
                {b.W + 0.02f, 0.3f, trailerFront - rear}, b.paint());
    // Runs from 0.1 to 5.1 behind the front: under the cab, across the gap and 2.2 beneath the
    // trailer, whose front is 2.9 back.
    b.parts.Box("Chassis", {0, bottom + 0.1f, front - 2.6f}, {b.W * 0.7f, 0.3f, 5.0f}, P::Bumper);
    // Spans 2.25 to 3.15 behind the front, so it fills the view through the gap between cab and
    // trailer.
    b.parts.Box("FuelTank", {0, bottom + 0.15f, front - cabLength - 0.3f}, {b.W * 0.96f, 0.5f, 0.9f}, P::Chrome);
    b.roofY = bottom + cabHeight + 0.06f;
    b.roofZ = front - cabLength * 0.5f;
    b.roofLength = cabLength * 0.8f;
    b.roofWidth = b.W * 0.85f;
    b.beltY = trailerBottom + 0.25f;
    b.beltZ = (trailerFront + rear) * 0.5f;
    b.beltLength = trailerFront - rear;
    float axle = b.D * 1.0f + 0.3f;
    // The middle axle is 3.3 behind the front, 0.4 behind the trailer's front edge, so it stands
    // under the trailer's nose.
    AddWheels(b, {front - axle, front - cabLength - 0.9f, rear + axle + 0.4f}, kHeavyWheelWidth);
    AddBumpers(b, bottom + 0.05f, 0.3f, front - 0.02f, rear + 0.02f);
    AddHeavyLamps(b, bottom + 0.45f, front, rear);
    PlaceSignAnchor(b, b.H + 0.8f);
    AddOptions(b);
}

void BuildBus(VehicleBuild& b) {
    float bottom = b.D * 0.35f;
    float front = b.L * 0.5f, rear = -front;
    float top = b.H - 0.08f;
    b.parts.Bevel("PaintBody", {0, (bottom + top) * 0.5f, 0}, {b.W, top - bottom, b.L}, b.paint());
    // The long band of side windows, the windscreen, the rear window and the door.
    float glassBottom = bottom + (top - bottom) * (b.recipe.Has("windows") ? 0.45f : 0.38f);
    float glassTop = top - 0.25f;
    b.parts.Box("SideWindows", {0, (glassBottom + glassTop) * 0.5f, -0.2f},
                {b.W + 0.02f, glassTop - glassBottom, b.L * 0.84f}, P::Glass);
    b.parts.Quad("Windscreen", {0, (bottom + 0.9f + glassTop) * 0.5f, front + 0.01f}, b.W * 0.88f,
                 glassTop - bottom - 0.9f, Facing::Front, P::Glass);
    b.parts.Quad("RearWindow", {0, (glassBottom + glassTop) * 0.5f, rear - 0.01f}, b.W * 0.8f,
                 glassTop - glassBottom, Facing::Back, P::Glass);
    // On the +x side only, from 0.75 to 1.85 behind the front. It stands 0.02 out, 0.01 beyond the
    // side windows, so it is drawn in front of their glass.
    b.parts.Quad("Door", {b.W * 0.5f + 0.02f, (bottom + glassTop) * 0.5f, front - 1.3f}, 1.1f,
                 glassTop - bottom - 0.1f, Facing::Right, P::Glass);
    // A roof cap in the middle leaves the livery showing around it from above.
    b.parts.Box("RoofCap", {0, top + 0.04f, -0.3f}, {b.W * 0.6f, 0.08f, b.L * 0.7f}, P::RoofCap);
    b.roofY = b.H;
    b.roofZ = 0;
    b.roofLength = b.L * 0.7f;
    b.roofWidth = b.W * 0.6f;
    b.beltY = glassBottom - 0.2f;
    b.beltZ = 0;
    b.beltLength = b.L * 0.9f;
    // Much farther in than on the trucks, so that the door lies ahead of the front wheels' centre:
    // with b.D = 1 that is 2.2 behind the front.
    float axle = b.D * 1.0f + 1.2f;
    AddWheels(b, {front - axle, rear + axle + 1.0f}, kHeavyWheelWidth);
    AddBumpers(b, bottom + 0.1f, 0.3f, front - 0.02f, rear + 0.02f);
    AddHeavyLamps(b, bottom + 0.45f, front, rear);
    PlaceSignAnchor(b, b.H + 0.8f);
    AddOptions(b);
}

// Builders of the passenger car kinds: a bevelled lower body, a glass cabin with its roof cap,
// bumpers, lamps and wheels, proportioned per kind so each reads at a glance (a hatchback's
// cabin runs to its tail, a wagon's is long and flat, a coupe's is low and set back).
#include "traffic/vehicles/PassengerCarBuilders.h"

#include <algorithm>

#include "traffic/vehicles/VehicleBuilders.h"

using engine::Vec3;
namespace P = ModelPalette;

namespace {

// How a saloon-like body is laid out, as shares of the car's height and length.
struct SaloonShape {
    float belt = 0.56f;         // top of the lower body
    float clearance = 0.3f;     // bottom of the body, in wheel diameters
    float cabinFront = 0.30f;   // where the cabin starts, from the nose
    float cabinRear = 0.78f;    // and ends
    float cabinWidth = 0.86f;   // of the body's width
    float axleInset = 1.15f;    // axle from the body's end, in wheel diameters
    float roofCap = 0.06f;      // roof cap thickness
    float pillarAt = -0.02f;    // the middle pillar, from the cabin's centre in cabin lengths
};

// The common body; returns nothing, leaves the roof and belt for the fittings.
void BuildSaloon(VehicleBuild& b, const SaloonShape& s) {
    float bottom = b.D * s.clearance;
    float belt = b.H * s.belt;
    float front = b.L * 0.5f, rear = -b.L * 0.5f;
    b.parts.Bevel("PaintBody", {0, (bottom + belt) * 0.5f, 0}, {b.W, belt - bottom, b.L}, b.paint());

    float cabinTop = b.H - s.roofCap;
    float cf = front - b.L * s.cabinFront, cr = front - b.L * s.cabinRear;
    float cabinLength = cf - cr;
    float cabinWidth = b.W * s.cabinWidth;
    // The cabin sinks a little into the body so the bevels meet without a gap.
    float cabinBottom = belt - 0.04f;
    b.parts.Bevel("Cabin", {0, (cabinBottom + cabinTop) * 0.5f, (cf + cr) * 0.5f},
                  {cabinWidth, cabinTop - cabinBottom, cabinLength}, P::Glass);
    b.parts.Box("RoofCap", {0, cabinTop + s.roofCap * 0.5f, (cf + cr) * 0.5f},
                {cabinWidth * 0.9f, s.roofCap, cabinLength * 0.86f}, P::RoofCap);
    // The middle pillar parts the side glass into front and rear windows.
    b.parts.Box("PaintPillar", {0, (belt + cabinTop) * 0.5f, (cf + cr) * 0.5f + cabinLength * s.pillarAt},
                {cabinWidth + 0.02f, cabinTop - belt, 0.14f}, b.paint());

    b.roofY = b.H;
    b.roofZ = (cf + cr) * 0.5f;
    b.roofLength = cabinLength * 0.86f;
    b.roofWidth = cabinWidth * 0.9f;
    b.beltY = bottom + (belt - bottom) * 0.55f;
    b.beltZ = 0;
    b.beltLength = b.L * 0.72f;

    float axle = std::max(0.7f, b.D * s.axleInset);
    AddWheels(b, {front - axle, rear + axle}, 0.32f);
    float bumperY = bottom + 0.1f;
    AddBumpers(b, bumperY, 0.2f, front - 0.02f, rear + 0.02f);
    LampSpots lamps;
    lamps.headY = belt - 0.16f;
    lamps.tailY = belt - 0.14f;
    lamps.frontZ = front;
    lamps.rearZ = rear;
    AddLamps(b, lamps);
    PlaceSignAnchor(b, b.H + 0.75f);
    AddOptions(b);
}

}  // namespace

void BuildSedan(VehicleBuild& b) {
    BuildSaloon(b, SaloonShape{});
}

void BuildTaxi(VehicleBuild& b) {
    BuildSaloon(b, SaloonShape{});  // the sign and checker come with the kind's options
}

void BuildPatrolCar(VehicleBuild& b) {
    BuildSaloon(b, SaloonShape{});  // the light bar, radar and stripe come with the options
}

void BuildHatchback(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.54f;
    s.cabinFront = 0.34f;
    s.cabinRear = 0.97f;
    s.axleInset = 1.0f;
    BuildSaloon(b, s);
}

void BuildWagon(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.54f;
    s.cabinFront = 0.30f;
    s.cabinRear = 0.98f;
    BuildSaloon(b, s);
}

void BuildLiftback(VehicleBuild& b) {
    SaloonShape s;
    s.cabinFront = 0.31f;
    s.cabinRear = 0.84f;
    BuildSaloon(b, s);
    // The sloping tailgate glass from the roof down to the boot.
    float z = b.L * 0.5f - b.L * 0.88f;
    auto* gate = b.parts.Bevel("Tailgate", {0, b.H * 0.62f, z}, {b.W * 0.8f, 0.08f, b.L * 0.16f}, P::Glass);
    b.parts.Turned(gate, {-22, 0, 0});
}

void BuildSuv(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.55f;
    s.clearance = 0.42f;
    s.cabinFront = 0.27f;
    s.cabinRear = 0.97f;
    s.cabinWidth = 0.9f;
    s.axleInset = 1.0f;
    BuildSaloon(b, s);
    // The spare wheel on the tailgate.
    auto* spare =
        b.parts.Cylinder("SpareWheel", {0, b.H * 0.42f, -b.L * 0.5f - 0.12f}, b.D * 0.8f, 0.22f, 14, P::Tyre);
    b.parts.Turned(spare, {0, 90, 0});
}

void BuildArmouredSuv(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.62f;
    s.clearance = 0.4f;
    s.cabinFront = 0.28f;
    s.cabinRear = 0.96f;
    s.cabinWidth = 0.92f;
    s.roofCap = 0.12f;
    s.axleInset = 1.0f;
    BuildSaloon(b, s);
    // Armour plates over the glass leave narrow slits, and a bull bar guards the nose.
    float top = b.H - 0.12f;
    float belt = b.H * s.belt;
    b.parts.Box("PaintArmour", {0, top - (top - belt) * 0.28f, b.roofZ},
                {b.W * 0.93f, (top - belt) * 0.5f, b.roofLength / 0.86f * 0.95f}, b.paint());
    b.parts.Box("BullBar", {0, b.D * 0.4f + 0.35f, b.L * 0.5f + 0.1f}, {b.W * 0.8f, 0.5f, 0.1f}, P::Bumper);
}

void BuildLimousine(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.58f;
    s.cabinFront = 0.28f;
    s.cabinRear = 0.80f;
    s.axleInset = 1.3f;
    s.pillarAt = 0.2f;
    BuildSaloon(b, s);
    // A second pillar behind the chauffeur: the long passenger room has its own windows.
    b.parts.Box("PaintPillar", {0, b.H * 0.79f, b.roofZ - b.roofLength * 0.25f},
                {b.W * 0.88f, b.H * 0.36f, 0.18f}, b.paint());
}

void BuildSportsCoupe(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.56f;
    s.clearance = 0.24f;
    s.cabinFront = 0.40f;
    s.cabinRear = 0.76f;
    s.cabinWidth = 0.8f;
    s.axleInset = 1.05f;
    BuildSaloon(b, s);
    // A scoop on the bonnet.
    b.parts.Bevel("PaintScoop", {0, b.H * 0.56f + 0.03f, b.L * 0.5f - b.L * 0.22f}, {b.W * 0.4f, 0.08f, 0.7f},
                  b.paint());
}

void BuildRetroCar(VehicleBuild& b) {
    SaloonShape s;
    s.belt = 0.55f;
    s.cabinFront = 0.34f;
    s.cabinRear = 0.74f;
    s.cabinWidth = 0.8f;
    s.axleInset = 1.25f;
    BuildSaloon(b, s);
    // Rounded wings over the wheels stand out from the body's sides.
    float front = b.L * 0.5f - std::max(0.7f, b.D * 1.25f), rear = -front;
    for (float z : {front, rear})
        b.parts.Bevel("PaintWings", {0, b.D * 0.8f, z}, {b.W + 0.12f, b.D * 0.5f, b.D * 1.35f}, b.paint());
}

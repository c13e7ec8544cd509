// The moving parts of a crossroad's streets that the layout places: bicycles (parked or riding a
// circle on a spinning carrier) and the arms as the lights and pavements see them.
#pragma once

#include <string>
#include <vector>

#include "crossroad/CrossroadGeometry.h"
#include "platform/object.h"

namespace crossroad {

// One arm of a crossroad: where its entering cars stop and its zebra lies.
struct ArmSite {
    std::string arm;
    const CrossroadStreet* street = nullptr;
    std::vector<const Entry*> entries;  // lane 1 first
    bool alongZ = true;
    int inward = 1;          // the sign of the entering cars' heading along the street's axis
    float junctionEdge = 0;  // along the axis: where the junction begins
    float streetEnd = 0;     // along the axis: the arm's far end
    float low = 0, high = 0;  // the street's kerbs across the axis
    float stopLine = 0;
    float entryAcross = 0, entryHalfWidth = 0;  // the middle and half-width of its entry lanes

    // A ground point from coordinates along and across the street.
    engine::Vec3 Point(float along, float across) const;
    // `distance` out from the junction edge, along the arm.
    float Out(float distance) const { return junctionEdge - static_cast<float>(inward) * distance; }
};

std::vector<ArmSite> ArmSites(const Geometry& g);

// A bicycle tagged "Bike Obstacle" with its collider, front towards +z, at `localPosition` under
// `parent`; `rider` seats a cyclist on it.
engine::GameObject* AddBicycle(engine::Vec3 localPosition, engine::Transform* parent, bool rider);

}  // namespace crossroad

// The tags and layer the traffic logic decides by: every look-ahead ray hits only the traffic
// layer, and what it hit is told apart by its tag.
#pragma once

#include "platform/physics/layers.h"

namespace traffic {

inline constexpr const char* kCarTag = "Car";
inline constexpr const char* kPoliceCarTag = "Police Car";
inline constexpr const char* kPedestrianTag = "Pedestrian";
inline constexpr const char* kTrafficLightTag = "Traffic Light";
inline constexpr const char* kTrafficLightSwitcherTag = "Traffic Light Switcher";
inline constexpr const char* kPuddleTag = "Puddle";
inline constexpr const char* kRoadHoleTag = "Road Hole";
inline constexpr const char* kRoadOilTag = "Road Oil";
inline constexpr const char* kTurnAroundZoneTag = "Turn Around Zone";
inline constexpr const char* kTrashCanTag = "Trash Can";
inline constexpr const char* kNavPointTag = "NavPoint";
inline constexpr const char* kMainLightTag = "Main Light";
inline constexpr const char* kFXTag = "FX";
inline constexpr const char* kChaseTileTag = "Chase Tile";
inline constexpr const char* kGUICameraTag = "GUI Camera";
inline constexpr const char* kChaseCamera2Tag = "ChaseCamera2";

// Solid traffic (cars, the patrol car, pedestrians) lives on this layer; trigger zones and
// hazards stay on the default layer so that the look-ahead rays never stop at them.
inline constexpr int kTrafficLayer = engine::Layers::Traffic;
inline constexpr int kTrafficMask = engine::LayerMask::kTraffic;

// Lanes lie side by side along x, this far apart.
inline constexpr float kLaneWidth = 4.0f;

}  // namespace traffic

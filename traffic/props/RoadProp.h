// A roadside prop built at Awake in the cars' low-poly style: "tree", "bush", "house", "shop",
// "lamp_post", "fence", "bench", "bus_stop", "trash_can", "guard_rail", "billboard", "cone",
// "noise_wall", "gantry_sign" and "speed_camera". The prop stands on the ground at its object's
// origin; its front is +z. Long props (fence, guard_rail, noise_wall) run `length` along z; the
// gantry spans `length` across x. Lamp posts and the gantry reach towards -x (the road, for a
// prop on the road's right side). `variant` picks among a kind's colours and sizes.
//
// Children the game uses by name: a lamp post's "Head" (glowing) and "Lamp" (its point light);
// a speed camera's "Housing" and "Beam" (the measuring beam, shown while it measures).
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class RoadProp : public engine::Behaviour {
public:
    const std::string& kind() const { return kind_; }
    // Setting an unknown kind is an error that lists the known ones.
    void SetKind(const std::string& kind);
    float length = 0;  // 0: the kind's own length
    int variant = 0;
    // Gathers the parts that only show a shape in one colour (everything but what the game
    // switches or finds by name: lamp heads, lights, the camera's housing and beam, see-through
    // glass) into one "Parts" mesh shared by every prop built alike: for props placed along a
    // road, which never change once built.
    bool mergePlainParts = false;

    void Awake() override { Build(); }
    // Builds the prop anew under "Prop".
    void Build();
    bool built() const { return built_; }

    static const std::vector<std::string>& Kinds();

private:
    std::string kind_ = "tree";
    bool built_ = false;
};

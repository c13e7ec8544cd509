// The colours and edges of each kind of road, shared by the patrol road and the chase road so
// that a chase looks like the road it started on.
#pragma once

#include <string>

namespace traffic {

struct RoadLook {
    const char* asphalt;
    const char* busLane;
    const char* marking;
    const char* edge;      // kerb, barrier or guard rail colour
    std::string edgeKind;  // "kerb", "line", "barrier", "guardrail"
    float kerbHeight;
    const char* roadside;  // pavement or shoulder just outside the edge
    float roadsideWidth;
    const char* verge;
    const char* median;
    float dash, period;  // lane-line dashes; the period divides 40, the chase tile's length
};

// The look of a kind ("town", "avenue", "country", "suburb", "ring", "motorway"); an unknown
// kind looks like a town road.
const RoadLook& LookOf(const std::string& kind);

}  // namespace traffic

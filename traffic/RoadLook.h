// The colours and edges of each kind of patrol road, shared by the road's builder and its
// roulette picture.
#pragma once

#include <string>

// The colours and edges of each kind of road.
struct RoadLook {
    const char* asphalt;
    const char* busLane;
    const char* marking;
    const char* edge;       // kerb, barrier or guard rail colour
    std::string edgeKind;   // "kerb", "line", "barrier", "guardrail"
    float kerbHeight;
    const char* roadside;   // pavement or shoulder just outside the edge
    float roadsideWidth;
    const char* verge;
    const char* median;
    float dash, period;
};

// The look of a kind ("town", "avenue", "country", "suburb", "ring", "motorway"); a town's
// for a kind it does not know.
const RoadLook& LookOf(const std::string& kind);

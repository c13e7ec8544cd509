// The console's "raycast" command: casts one ray into the physics world and names what it hits.
#include <cmath>
#include <string>

#include "platform/console.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"

namespace engine {
namespace {

constexpr const char* kUsage = "raycast X Y Z DX DY DZ LENGTH [MASK]";

float Number(const std::string& word, const char* what) {
    size_t used = 0;
    double d = 0;
    try {
        d = std::stod(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != word.size() || std::isnan(d))
        throw ConsoleError(std::string(what) + " must be a number, got '" + word + "'");
    return static_cast<float>(d);
}

int Mask(const std::string& word) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(word, &used, 0);  // decimal, 0x hex or 0 octal
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != word.size() || v < INT32_MIN || v > UINT32_MAX)
        throw ConsoleError("MASK must be a 32-bit layer mask, got '" + word + "'");
    return static_cast<int>(static_cast<uint32_t>(v));
}

json Raycast(const std::vector<std::string>& a) {
    if (a.size() < 7 || a.size() > 8) throw ConsoleError(std::string("usage: ") + kUsage);
    Vec3 origin{Number(a[0], "X"), Number(a[1], "Y"), Number(a[2], "Z")};
    Vec3 direction{Number(a[3], "DX"), Number(a[4], "DY"), Number(a[5], "DZ")};
    float length = Number(a[6], "LENGTH");
    if (direction.SqrLength() == 0) throw ConsoleError("the direction must not be zero");
    if (length < 0) throw ConsoleError("LENGTH must not be negative");
    int mask = a.size() == 8 ? Mask(a[7]) : LayerMask::kDefaultRaycastLayers;
    // Answer for the objects where they stand now, not where the last physics step left them.
    Physics::SyncTransforms();
    RaycastHit hit;
    if (!Physics::Raycast(origin, direction, length, mask, hit)) return {{"hit", false}};
    return {{"hit", true}, {"path", ObjectPath(hit.gameObject)}, {"distance", hit.distance}};
}

const bool raycastCommandRegistered = [] {
    Console::Register("raycast", kUsage, Raycast);
    return true;
}();

}  // namespace
}  // namespace engine

// Console commands that drive input: tap a screen point or an object seen by the main camera,
// press and release keys.
#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/ui/event_system.h"

namespace engine {
namespace {

float ParseCoordinate(const std::string& word, const char* what) {
    try {
        size_t used = 0;
        double d = std::stod(word, &used);
        if (used != word.size() || !std::isfinite(d)) throw std::invalid_argument(word);
        return static_cast<float>(d);
    } catch (const std::exception&) {
        throw ConsoleError(std::string(what) + " must be a number, got '" + word + "'");
    }
}

bool OnScreen(float x, float y) {
    return x >= 0 && y >= 0 && x <= static_cast<float>(Screen::width) &&
           y <= static_cast<float>(Screen::height);
}

std::string KeyArgument(const std::vector<std::string>& a, const std::string& usage) {
    if (a.size() != 1) throw ConsoleError("usage: " + usage);
    if (!Input::IsKnownKey(a[0])) throw ConsoleError("unknown key '" + a[0] + "'");
    std::string name = a[0];
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Where a tap on the object aims: the middle of its colliders in the physics world (what the
// game's rays hit), or its position when it has none.
Vec3 AimPoint(GameObject* object) {
    bool any = false;
    Bounds all;
    for (Collider* c : object->GetComponentsInChildren<Collider>(false)) {
        if (!c->IsInPhysicsWorld()) continue;
        if (!any)
            all = c->bounds();
        else
            all.Encapsulate(c->bounds());
        any = true;
    }
    return any ? all.center : object->transform()->position();
}

// Where a tap on the object would land, and (unless `aimOnly`) the tap itself.
json TapObjectAt(const std::vector<std::string>& a, bool aimOnly) {
    if (a.size() != 1) throw ConsoleError(aimOnly ? "usage: aim-object PATH" : "usage: tap-object PATH");
    GameObject* object = ResolveObjectPath(a[0]);
    if (!object) throw ConsoleError("no object at '" + a[0] + "'");
    if (!object->activeInHierarchy()) throw ConsoleError("'" + a[0] + "' is not active");
    Camera* camera = Camera::main();
    if (!camera) throw ConsoleError("there is no main camera");
    Vec3 aim = AimPoint(object);
    Vec3 screen = camera->WorldToScreenPoint(aim);
    if (!(screen.z > camera->nearClipPlane) || screen.z > camera->farClipPlane)
        throw ConsoleError("'" + a[0] + "' is not in front of the main camera");
    if (!OnScreen(screen.x, screen.y))
        throw ConsoleError("'" + a[0] + "' is off the screen at (" + std::to_string(screen.x) + ", " +
                           std::to_string(screen.y) + ")");
    if (!aimOnly) Input::QueueTap({screen.x, screen.y});
    // An interface element there takes the tap before the world does.
    auto elements = EventSystem::RaycastAll({screen.x, screen.y});
    json ui = elements.empty() ? json(nullptr) : json(ObjectPath(elements.front().gameObject.Get()));
    // What a ray through that point meets first now, so a script sees when something is in the way.
    Physics::SyncTransforms();
    RaycastHit hit;
    json first = nullptr;
    if (Physics::Raycast(camera->ScreenPointToRay(screen), hit, camera->farClipPlane))
        first = ObjectPath(hit.gameObject);
    return {{"x", screen.x}, {"y", screen.y}, {"hit", first}, {"ui", ui}};
}

json TapObject(const std::vector<std::string>& a) {
    return TapObjectAt(a, false);
}

json AimObject(const std::vector<std::string>& a) {
    return TapObjectAt(a, true);
}

const bool inputCommandsRegistered = [] {
    Console::Register("tap", "tap X Y", [](const std::vector<std::string>& a) -> json {
        if (a.size() != 2) throw ConsoleError("usage: tap X Y");
        float x = ParseCoordinate(a[0], "X"), y = ParseCoordinate(a[1], "Y");
        if (!OnScreen(x, y))
            throw ConsoleError("point (" + a[0] + ", " + a[1] + ") is outside the " +
                               std::to_string(Screen::width) + " x " + std::to_string(Screen::height) +
                               " screen");
        Input::QueueTap({x, y});
        return {{"x", x}, {"y", y}};
    });
    Console::Register("tap-object", "tap-object PATH", TapObject);
    Console::Register("aim-object", "aim-object PATH", AimObject);
    Console::Register("press", "press KEY", [](const std::vector<std::string>& a) -> json {
        std::string key = KeyArgument(a, "press KEY");
        Input::FeedKey(key, true);
        return {{"key", key}};
    });
    Console::Register("release", "release KEY", [](const std::vector<std::string>& a) -> json {
        std::string key = KeyArgument(a, "release KEY");
        Input::FeedKey(key, false);
        return {{"key", key}};
    });
    return true;
}();

}  // namespace
}  // namespace engine

// Access to the shift coordinator's scene-wide flags by registered name.
#include "ui/ShiftFlags.h"

#include "platform/object.h"
#include "platform/reflection.h"

namespace ui {

namespace {
// The flags live on the patrol coordinator's statics; the crossroad's coordinators use them too.
constexpr const char* kShiftCoordinator = "GameManager";
// A component of any of these names counts as a running shift in PatrolShiftRunning. The flag and
// number functions below use only kShiftCoordinator.
constexpr const char* kShiftCoordinators[] = {"GameManager", "CrossroadManagerV2", "CrossroadManager"};
}  // namespace

bool PatrolShiftRunning() {
    // Walks the current world's objects and tries the three names on each living one, stopping at
    // the first hit. Without a coordinator the whole list is searched.
    for (auto& object : engine::World::Current().objects())
        if (object->IsAlive())
            for (const char* coordinator : kShiftCoordinators)
                if (object->GetComponentByName(coordinator)) return true;
    return false;
}

bool SetShiftFlag(const std::string& flag, bool value) {
    const engine::FieldInfo* field = engine::Registry::Instance().FindStatic(kShiftCoordinator, flag);
    if (!field) return false;
    // The field is static, so null is passed where an instance would go.
    field->set(nullptr, engine::json(value));
    return true;
}

bool ShiftFlag(const std::string& flag) {
    const engine::FieldInfo* field = engine::Registry::Instance().FindStatic(kShiftCoordinator, flag);
    if (!field) return false;
    engine::json value = field->get(nullptr);
    // A value that is not a boolean reads as false. A false result therefore does not tell an
    // unregistered flag from one that is off.
    return value.is_boolean() && value.get<bool>();
}

bool SetShiftNumber(const std::string& name, int value) {
    const engine::FieldInfo* field = engine::Registry::Instance().FindStatic(kShiftCoordinator, name);
    if (!field) return false;
    field->set(nullptr, engine::json(value));
    return true;
}

int ShiftNumber(const std::string& name) {
    const engine::FieldInfo* field = engine::Registry::Instance().FindStatic(kShiftCoordinator, name);
    if (!field) return 0;
    engine::json value = field->get(nullptr);
    // As with flags, 0 can be the stored number or stand for a missing or non-numeric field.
    return value.is_number() ? value.get<int>() : 0;
}

}  // namespace ui

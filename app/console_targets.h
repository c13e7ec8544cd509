// Resolves the console's field and operation targets:
//   Root/Child.Component.field    a component of an object (path from the scene root)
//   G.O.Service.field             a service of the hub
//   static:Class.field            a registered static field
#pragma once

#include <string>
#include <vector>

#include "platform/json.h"

class ConsoleTargets {
public:
    static engine::json Get(const std::string& target);
    static void Set(const std::string& target, const engine::json& value);
    static engine::json Call(const std::string& target, const std::vector<engine::json>& args);
};

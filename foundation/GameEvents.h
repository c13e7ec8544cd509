// The game's typed events.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct GameEvent {
    virtual ~GameEvent() = default;
    // The public fields in declaration order, as name and text form (for the trace).
    virtual std::vector<std::pair<std::string, std::string>> Fields() const { return {}; }
};

struct PlayerEvent : GameEvent {
    enum class EventName { NewLevel = 0 };
    EventName name = EventName::NewLevel;
    int level = 0;
    static constexpr const char* TypeName = "PlayerEvent";
    std::vector<std::pair<std::string, std::string>> Fields() const override {
        return {{"name", "NewLevel"}, {"level", std::to_string(level)}};
    }
};

struct TestEvent : GameEvent {
    std::string phase = "began";
    static constexpr const char* TypeName = "TestEvent";
    std::vector<std::pair<std::string, std::string>> Fields() const override { return {{"phase", phase}}; }
};

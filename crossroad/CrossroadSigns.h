// The direction signs a waiting crossroad car carries above its roof: a blue round plate
// ("TrafficSign1") with one white arrow per direction ("Straight", "TurnLeft", "TurnRight",
// "U-turnLeft", "U-turnRight"), lying flat so that each arrow points the way the car will go.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace crossroad {

// Adds the "Arrows" child to `car`, `height` above its base; every sign is hidden until the car
// shows its own.
engine::GameObject* AddDirectionSigns(engine::Transform* car, float height);

}  // namespace crossroad

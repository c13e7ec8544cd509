// The spinning carrier: turns about the vertical axis and keeps its children turned.
#include "traffic/pedestrians/MotoSpin.h"

#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"

// Turns its object a little each frame and hides the object's own mesh, so that only what it
// carries is seen.
void MotoSpin::Start() {
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) mesh->set_enabled(false);
}

void MotoSpin::Update() {
    if (rotationPeriod <= 0) return;
    // With a period of 4 seconds and a frame of 0.02, the step is 1.8 degrees.
    float step = 360.0f * engine::Time::deltaTime / rotationPeriod;
    rotationAngle = rotateClockwise ? step : -step;
    transform()->Rotate({0, rotationAngle, 0});
    engine::Quat childTurn = engine::Quat::Euler(0, rotateClockwise ? 180.0f : 0.0f, 0);
    // Overwritten every frame, so a child's own local rotation is lost, and a change of direction
    // turns the children round.
    for (engine::Transform* child : transform()->children()) child->localRotation = childTurn;
}

RW_COMPONENT(MotoSpin) {
    r.Field("rotationPeriod", &MotoSpin::rotationPeriod)
        .Field("rotateClockwise", &MotoSpin::rotateClockwise)
        .Field("rotationAngle", &MotoSpin::rotationAngle)
        .Operation("ToggleRotationDirection", &MotoSpin::ToggleRotationDirection);
}

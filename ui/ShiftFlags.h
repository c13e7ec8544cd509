// The scene-wide flags of a running patrol shift (GameManager.gamePaused and
// GameManager.blockScreenTouches), reached by their registered names so that windows opened
// over the road can stop it and the profile scene, which has no shift, is left alone.
#pragma once

#include <string>

namespace ui {

// True when the active scenes hold a shift coordinator (a GameManager component, or a crossroad's
// coordinator: a hint over a crossroad pauses it and closing the hint lets it run again).
bool PatrolShiftRunning();
// Sets a registered static flag of the shift coordinator; false when it is not registered.
bool SetShiftFlag(const std::string& flag, bool value);
// Reads it; false when it is not registered.
bool ShiftFlag(const std::string& flag);
// The same for the coordinator's registered numbers (GameManager.tutorialStep); 0 when missing.
bool SetShiftNumber(const std::string& name, int value);
int ShiftNumber(const std::string& name);

}  // namespace ui

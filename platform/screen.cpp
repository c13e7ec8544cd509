/*
 * Defines the shared screen size and density, starting in portrait.
 */
#include "platform/screen.h"

namespace engine {
int Screen::width = 540;
int Screen::height = 1080;
float Screen::dpi = 160;
}  // namespace engine

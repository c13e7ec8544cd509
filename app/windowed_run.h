// The game in a window: start-up, then the paced frame loop of the SDL backend, and the
// screenshot mode that writes one frame to a PNG file and ends.
#pragma once

#include "app/options.h"

// Runs until the player quits; returns the process's exit status.
int RunWindowed(const Options& options);

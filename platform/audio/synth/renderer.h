// Turns a sound recipe into a clip: every layer and note becomes a voice mixed into the clip.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth/recipe.h"

namespace engine::synth {

// Deterministic: the same recipe gives the same samples. Throws AudioError naming the recipe
// when the result would be empty.
AudioClip Render(const Recipe& recipe);

}  // namespace engine::synth

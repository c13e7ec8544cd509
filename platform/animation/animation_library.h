// Clips and animator controllers by name, read once from content/animations/ and kept.
#pragma once

#include <memory>
#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"

namespace engine {

class AnimationLibrary {
public:
    // content/animations/NAME.json; throws AnimationError when it is missing or malformed.
    static std::shared_ptr<const AnimationClip> Clip(const std::string& name);
    // content/animations/controllers/NAME.json; the same errors.
    static std::shared_ptr<const AnimatorController> Controller(const std::string& name);

    // Clips and controllers made in code; they take the place of files of the same name.
    static void AddClip(AnimationClip clip);
    static void AddController(AnimatorController controller);
    // Forgets everything read or added (tests, content reloads).
    static void Clear();

    // Names are letters, digits, " ", "_", "-" and "." in segments separated by "/".
    static bool ValidName(const std::string& name);
};

}  // namespace engine

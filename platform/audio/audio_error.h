// The error of the audio module: a missing clip, a recipe that cannot be read or rendered.
#pragma once

#include <stdexcept>

namespace engine {

class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine

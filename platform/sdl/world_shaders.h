// The GLSL sources of the world pass (see world_shaders.cpp for what each draws).
#pragma once

namespace engine::sdl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;

}  // namespace engine::sdl

// A linked GLSL program with its uniforms looked up by name once.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine::sdl {

class GlProgram {
public:
    // Compiles and links; throws std::runtime_error with the driver's log on a failure.
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);  // -1 for one the program does not use

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::sdl

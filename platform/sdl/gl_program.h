// A GLSL program, compiled and linked when first used, with its uniforms looked up by name once.
// A renderer names every program it may need up front, but a screen that never draws outlines,
// sprites or the sky does not pay the driver's compiler (its code and memory) for them.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine::sdl {

class GlProgram {
public:
    // Keeps the sources (they must outlive the program, as string constants do); nothing is
    // compiled yet.
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Both compile and link the program first if it is not yet; a failure throws
    // std::runtime_error with the driver's log (again on every later call).
    void Use() { glUseProgram(Id()); }
    GLint Uniform(const char* name);  // -1 for one the program does not use

    bool built() const { return id_ != 0; }

private:
    GLuint Id() {
        if (!id_) Link();
        return id_;
    }
    void Link();

    const char* vertexSource_;
    const char* fragmentSource_;
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::sdl

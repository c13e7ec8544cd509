// Shader compilation, on first use, with the driver's messages turned into exceptions.
#include "platform/sdl/gl_program.h"

#include <stdexcept>
#include <vector>

namespace engine::sdl {
namespace {

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length counts the closing zero. With no log it can be 0, and the one zeroed byte
        // then still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader: " + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource)
    : vertexSource_(vertexSource), fragmentSource_(fragmentSource) {}

void GlProgram::Link() {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource_);
    GLuint fs = 0;
    // Nothing owns the vertex shader yet, so a fragment shader that fails to compile must delete
    // it on the way out.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource_);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion. Both go when the program does, so the failure
    // path below has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader link: ") + log);
    }
    // Set only after a successful link: until then Id() sees 0 and links again on the next call.
    id_ = program;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GLint GlProgram::Uniform(const char* name) {
    // A -1 is kept like any other location, so the driver is asked once per name. Kept locations
    // stay valid because a linked program is never linked again.
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(Id(), name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace engine::sdl

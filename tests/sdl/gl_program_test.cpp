// GLSL programs in a real window's context: a program is compiled and linked when first used,
// not when it is named, and a faulty one fails loudly at that use (and every later one).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/sdl/gl_program.h"
#include "tests/sdl/window_fixture.h"

namespace {

using engine::sdl::GlProgram;

constexpr const char* kGlTestVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uTransform;
void main() { gl_Position = uTransform * vec4(aPosition, 1.0); }
)";
constexpr const char* kGlTestFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";
constexpr const char* kGlTestBrokenFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = undeclaredColour; }
)";

using GlProgramTest = sdltest::WindowTest;

TEST_F(GlProgramTest, IsBuiltWhenFirstUsedAndFindsItsUniforms) {
    GlProgram program(kGlTestVertex, kGlTestFragment);
    EXPECT_FALSE(program.built());
    EXPECT_GE(program.Uniform("uColor"), 0);  // looking a uniform up needs the linked program
    EXPECT_TRUE(program.built());
    program.Use();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(current, 0);
    EXPECT_GE(program.Uniform("uTransform"), 0);
    EXPECT_EQ(program.Uniform("uNotInTheProgram"), -1);
    glUseProgram(0);
}

TEST_F(GlProgramTest, AFaultyProgramFailsAtItsFirstUseAndAgainAfter) {
    GlProgram program(kGlTestVertex, kGlTestBrokenFragment);  // naming it is not a failure
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            program.Use();
            ADD_FAILURE() << "a program that does not compile was used";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("fragment shader"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(program.built());
    }
}

}  // namespace

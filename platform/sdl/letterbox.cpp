// Letterbox bars: the viewport's picture is copied into a mipmapped texture; each bar pixel
// reads the nearest edge of the picture from a coarse mipmap level (a box blur for free) and is
// darkened by its distance from the viewport.
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/gl_program.h"

namespace engine::sdl {
namespace {

const char* kLetterboxVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kLetterboxFragment = R"(#version 330 core
uniform sampler2D uFrame;
uniform vec4 uViewport;  // x, y, width, height from the bottom-left
uniform float uBlur;     // mipmap level read
uniform float uReach;    // distance at which the shade is full
uniform float uShade;
uniform float uShadow;   // width of the soft shadow the game casts on the bars
out vec4 fragColor;
void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 outside = max(uViewport.xy - p, p - (uViewport.xy + uViewport.zw));
    float d = max(max(outside.x, outside.y), 0.0);
    if (d <= 0.0) discard;
    vec2 uv = clamp((p - uViewport.xy) / uViewport.zw, 0.0, 1.0);
    vec3 c = textureLod(uFrame, uv, uBlur).rgb;
    float light = (1.0 - uShade * smoothstep(0.0, uReach, d)) * (1.0 - 0.35 * (1.0 - smoothstep(0.0, uShadow, d)));
    fragColor = vec4(c * light, 1.0);
}
)";

}  // namespace

Letterbox::Letterbox() = default;

// The shader and the texture are made the first time there are bars: a window of the game's own
// shape (the usual one) never pays for them.
void Letterbox::Prepare() {
    if (shade_) return;
    shade_ = std::make_unique<GlProgram>(kLetterboxVertex, kLetterboxFragment);
    glGenVertexArrays(1, &vao_);
    glGenTextures(1, &frame_);
    glBindTexture(GL_TEXTURE_2D, frame_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Letterbox::~Letterbox() {
    if (frame_) glDeleteTextures(1, &frame_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void Letterbox::CopyViewport(const PixelRect& v) {
    glBindTexture(GL_TEXTURE_2D, frame_);
    if (v.width != frameW_ || v.height != frameH_) {
        frameW_ = v.width;
        frameH_ = v.height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frameW_, frameH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, v.x, v.y, v.width, v.height);
    glGenerateMipmap(GL_TEXTURE_2D);
}

void Letterbox::Paint(const PixelRect& viewport, int drawableWidth, int drawableHeight) {
    if (viewport.empty() || (viewport.width >= drawableWidth && viewport.height >= drawableHeight)) return;
    Prepare();
    const PixelRect v = FromBottom(viewport, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    CopyViewport(v);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    shade_->Use();
    glUniform1i(shade_->Uniform("uFrame"), 0);
    glUniform4f(shade_->Uniform("uViewport"), static_cast<float>(v.x), static_cast<float>(v.y),
                static_cast<float>(v.width), static_cast<float>(v.height));
    // Blocks of about a thirtieth of the viewport's height: the colours, not the details.
    const float height = static_cast<float>(v.height);
    glUniform1f(shade_->Uniform("uBlur"), std::log2(std::max(height / 30.0f, 1.0f)));
    glUniform1f(shade_->Uniform("uShadow"), std::max(height / 50.0f, 2.0f));
    float reach = static_cast<float>(
        std::max({v.x, drawableWidth - v.right(), v.y, drawableHeight - v.bottom(), 1}));
    glUniform1f(shade_->Uniform("uReach"), reach);
    glUniform1f(shade_->Uniform("uShade"), kEdgeShade);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace engine::sdl

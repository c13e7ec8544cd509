// The bars beside (or above and below) the game's viewport in a window of another shape. They
// show the scene's own colours: each bar continues the viewport's edge, blurred and darkening
// towards the window's edge, so the road, the sky or the open window's panel seem to run on
// past the game, softly, instead of a black frame.
// Needs the OpenGL 3.3 context to be current for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <memory>

#include "platform/sdl/viewport.h"

namespace engine::sdl {

class GlProgram;

class Letterbox {
public:
    Letterbox();
    ~Letterbox();
    Letterbox(const Letterbox&) = delete;
    Letterbox& operator=(const Letterbox&) = delete;

    // Paints the bars of the back buffer around `viewport` (drawable pixels, top-left origin)
    // once the frame inside the viewport is drawn. Nothing to do when the viewport fills it.
    void Paint(const PixelRect& viewport, int drawableWidth, int drawableHeight);

    // How dark the window's far edge gets (0 none, 1 black).
    static constexpr float kEdgeShade = 0.5f;

private:
    void Prepare();
    void CopyViewport(const PixelRect& fromBottom);

    std::unique_ptr<GlProgram> shade_;  // null until the first bars
    GLuint vao_ = 0;
    GLuint frame_ = 0;  // the viewport's picture with its mipmaps, for the blur
    int frameW_ = 0, frameH_ = 0;
};

}  // namespace engine::sdl

// The screen the game draws to. Screen coordinates are pixels with the origin at the
// bottom-left corner and y pointing up, as the game's code expects. Headless runs use the
// default portrait size; the windowed backend sets the window's size.
#pragma once

namespace engine {

class Screen {
public:
    static int width;   // default 540
    static int height;  // default 1080
    static float dpi;   // default 160
    static void SetSize(int w, int h) {
        width = w;
        height = h;
    }
};

}  // namespace engine

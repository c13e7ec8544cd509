// A small software canvas for pictures made by code (faces, road pictures): shapes given as
// signed distances, blended onto a float RGBA layer with a one-pixel soft edge.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

// An RGBA layer in floats; shapes are blended onto it with their coverage.
class PixelCanvas {
public:
    struct Rgb {
        float r, g, b;
    };
    static Rgb Hex(unsigned hex) {
        return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                static_cast<float>(hex & 0xFF) / 255.0f};
    }

    PixelCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h) * 4, 0.0f) {}

    // Paints every pixel of the box where `coverage` (from a signed distance) is above 0.
    template <class Sdf>
    void Fill(float x0, float y0, float x1, float y1, Rgb c, Sdf sdf, float alpha = 1.0f) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
        const int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                const float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * alpha;
                if (cover <= 0) continue;
                float* p = &px_[static_cast<size_t>(y * w_ + x) * 4];
                p[0] = p[0] * (1 - cover) + c.r * cover;
                p[1] = p[1] * (1 - cover) + c.g * cover;
                p[2] = p[2] * (1 - cover) + c.b * cover;
                p[3] = p[3] + (1 - p[3]) * cover;
            }
    }

    void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float alpha = 1.0f) {
        Fill(cx - rx, cy - ry, cx + rx, cy + ry, c,
             [=](float x, float y) {
                 const float nx = (x - cx) / rx, ny = (y - cy) / ry;
                 const float k = std::sqrt(nx * nx + ny * ny);
                 return (k - 1.0f) * std::min(rx, ry);
             },
             alpha);
    }
    // A box with rounded corners of radius `r`.
    void Box(float x0, float y0, float x1, float y1, float r, Rgb c, float alpha = 1.0f) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
        Fill(x0, y0, x1, y1, c,
             [=](float x, float y) {
                 const float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
                 const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                 return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
             },
             alpha);
    }
    // A stroke from (ax, ay) to (bx, by) with round ends.
    void Line(float ax, float ay, float bx, float by, float width, Rgb c, float alpha = 1.0f) {
        const float r = width / 2;
        Fill(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, c,
             [=](float x, float y) {
                 const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
                 const float len2 = dx * dx + dy * dy;
                 const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
                 const float ex = px - dx * t, ey = py - dy * t;
                 return std::sqrt(ex * ex + ey * ey) - r;
             },
             alpha);
    }
    // The ring between two ellipses (a glasses frame).
    void Ring(float cx, float cy, float rx, float ry, float width, Rgb c) {
        Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
            const float nx = (x - cx) / rx, ny = (y - cy) / ry;
            const float d = (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
            return std::abs(d + width / 2) - width / 2;
        });
    }

    // The layer at a pixel: colour premultiplied by coverage, then coverage.
    const float* At(int x, int y) const { return &px_[static_cast<size_t>(y * w_ + x) * 4]; }
    int width() const { return w_; }
    int height() const { return h_; }

    // The layer over an opaque background, as 8-bit RGBA rows from the top.
    std::vector<std::uint8_t> Over(Rgb background) const {
        std::vector<std::uint8_t> out(static_cast<size_t>(w_ * h_) * 4);
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        for (size_t i = 0; i < static_cast<size_t>(w_ * h_); ++i) {
            const float* p = &px_[i * 4];
            out[i * 4 + 0] = byte(p[0] + background.r * (1 - p[3]));
            out[i * 4 + 1] = byte(p[1] + background.g * (1 - p[3]));
            out[i * 4 + 2] = byte(p[2] + background.b * (1 - p[3]));
            out[i * 4 + 3] = 255;
        }
        return out;
    }

    // The layer alone, as 8-bit RGBA rows from the top with straight (not premultiplied) alpha:
    // transparent where nothing was painted.
    std::vector<std::uint8_t> Straight() const {
        std::vector<std::uint8_t> out(static_cast<size_t>(w_ * h_) * 4);
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        for (size_t i = 0; i < static_cast<size_t>(w_ * h_); ++i) {
            const float* p = &px_[i * 4];
            for (int c = 0; c < 3; ++c) out[i * 4 + static_cast<size_t>(c)] = byte(p[3] > 0 ? p[c] / p[3] : 0);
            out[i * 4 + 3] = byte(p[3]);
        }
        return out;
    }

private:
    int w_, h_;
    std::vector<float> px_;
};

}  // namespace engine

// Draws the 3D world through every enabled camera: mesh renderers in their material colour lit
// by one directional light, the ambient light and the nearest point lights, with distance fog,
// a soft blob shadow on the ground under cars, and particles as camera-facing sprites.
// Needs the OpenGL 3.3 context to be current for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/physics/bounds.h"
#include "platform/render/matrix4x4.h"
#include "platform/sdl/viewport.h"

namespace engine {
class Camera;
class Mesh;
class MeshRenderer;
class Outline;
}  // namespace engine

namespace engine::sdl {

class GlProgram;
class GpuTextures;

class WorldRenderer {
public:
    static constexpr int kMaxPointLights = 16;

    // Cameras with a target texture render into `textures`' framebuffers.
    explicit WorldRenderer(GpuTextures& textures);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws the cameras with a target texture into their textures, then the world into
    // `viewport` of the current framebuffer (pixels from the bottom-left; clears stay inside
    // it). Without any screen camera the viewport is cleared to `emptyColor`.
    void Render(const PixelRect& viewport, Color emptyColor);

    // What the last Render drew, for the log and the benchmark.
    struct Stats {
        int cameras = 0;
        int meshes = 0;
        int pointLights = 0;
        int shadows = 0;
        int particles = 0;
        int targets = 0;   // cameras drawn into textures
        int outlined = 0;  // meshes drawn with an outline
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        int vertexCount = 0;
        std::weak_ptr<Mesh> source;
        bool used = false;
    };
    struct Sprite {  // one vertex of a camera-facing quad
        Vec3 position;
        Vec2 corner;  // -1..1 across the quad
        Color color;
    };

    struct Draw {
        MeshRenderer* renderer;
        std::shared_ptr<Mesh> mesh;
        Bounds bounds;
        float distance;
        const Outline* outline;  // the enabled outline of the object or an ancestor
    };

    void RenderCamera(Camera& camera);
    void DrawOutlines(const std::vector<Draw>& opaque, const std::vector<Draw>& transparent,
                      const Matrix4x4& viewProjection);
    void DrawSky(const Camera& camera, Color sun, Color ambient);
    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void DrawSprites(const std::vector<Sprite>& sprites, const Matrix4x4& viewProjection, int mode);
    void ForgetUnusedMeshes();

    GpuTextures& textures_;
    std::unique_ptr<GlProgram> lit_, outline_, sprite_, sky_;
    std::map<const Mesh*, GpuMesh> meshes_;
    GLuint spriteVao_ = 0, spriteVbo_ = 0, skyVao_ = 0;
    std::vector<Sprite> spriteScratch_, glowScratch_;
    Stats stats_;
};

}  // namespace engine::sdl

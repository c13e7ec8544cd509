// Draws the 3D world through every enabled camera: mesh renderers in their material colour lit
// by one directional light, the ambient light and the nearest point lights, with distance fog,
// a soft blob shadow on the ground under cars, and particles as camera-facing sprites.
// Needs the OpenGL 3.3 context to be current for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/physics/bounds.h"
#include "platform/render/matrix4x4.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdl/light_grid.h"
#include "platform/sdl/viewport.h"

namespace engine {
class Camera;
class GameObject;
class Mesh;
class Outline;
class Transform;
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
        int renderers = 0;  // live mesh renderers looked at (each camera's walk counts)
        int meshes = 0;
        int pointLights = 0;
        int shadows = 0;
        int particles = 0;
        int drawCalls = 0;  // lit mesh calls (objects sharing a mesh share one)
        int targets = 0;    // cameras drawn into textures
        int outlined = 0;  // meshes drawn with an outline
        float lightsPerCell = 0;  // point lights that may reach a ground cell, on average (last camera)
        float cpuMs = 0;          // the calling thread's CPU time in Render (the driver's share included)
        float walkMs = 0;         // of which finding, placing and sorting the objects to draw (no driver calls)
    };
    const Stats& stats() const { return stats_; }

    // Whether a call may start at any object of the instance buffer (OpenGL 4.2 or
    // ARB_base_instance); without it each call points the instance attributes at its objects.
    bool baseInstanceSupported() const { return baseInstanceSupported_; }
    bool usesBaseInstance() const { return baseInstance_; }
    // Draws the other way (for comparing the two); asking for base instances without the
    // driver's support keeps the other way.
    void UseBaseInstance(bool use);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        int vertexCount = 0;
        std::weak_ptr<Mesh> source;
        bool used = false;
        std::uint64_t rankRound = 0;  // the sorting of a draw list: when and where this mesh came first
        size_t rank = 0;
    };
    struct Sprite {  // one vertex of a camera-facing quad
        Vec3 position;
        Vec2 corner;  // -1..1 across the quad
        Color color;
    };

    struct PointLight {
        Vec3 position;
        float range;
        Color color;
        float distance;  // from the eye to the edge of its reach
    };
    struct Draw {
        MeshRenderer* renderer;
        const MeshRenderer::Placement* placement;  // its model matrix and box (a unit shape at its filter's size)
        const Outline* outline;                    // its own or its nearest ancestor's, or null
        GpuMesh* gpu;
        float distance;
        std::uint32_t pointMask;  // the point lights that reach it
        size_t rank;              // of its mesh in the draw order
    };
    // The cars' boxes (each car and everything under it), for their ground shadows.
    struct ShadowCasters {
        std::unordered_map<const GameObject*, size_t> index;
        std::vector<Bounds> bounds;
    };
    // One object's entry in the instance buffer, as the lit shader reads it.
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];  // w: 1 where fog applies
        std::uint32_t pointMask;
    };

    void RenderCamera(Camera& camera);
    void BindLightGrid(const std::vector<PointLight>& points);
    static GameObject* ShadowCasterOf(const Transform* t);
    const Outline* OutlineOf(const Transform* t) const;
    void GroupByMeshNearestFirst(std::vector<Draw>& draws);
    void FillInstances(const std::vector<Draw>& opaque, const std::vector<Draw>& transparent);
    void BindInstances(size_t first);
    void SubmitInstanced(const std::vector<Draw>& draws, size_t first);
    void DrawOutlines(const std::vector<Draw>& opaque, const std::vector<Draw>& transparent,
                      const Matrix4x4& viewProjection);
    void DrawSky(const Camera& camera, Color sun, Color ambient);
    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void DrawSprites(const std::vector<Sprite>& sprites, const Matrix4x4& viewProjection, int mode);
    void ForgetUnusedMeshes();

    GpuTextures& textures_;
    std::unique_ptr<GlProgram> lit_, outline_, sprite_, sky_;
    bool baseInstanceSupported_ = false;
    bool baseInstance_ = false;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;  // its entries stay put as it grows
    GLuint spriteVao_ = 0, spriteVbo_ = 0, skyVao_ = 0, instanceVbo_ = 0;
    GLuint lightGridTexture_ = 0;
    LightGrid lightGrid_;
    std::vector<LightGrid::Sphere> lightSpheres_;
    std::vector<PointLight> pointScratch_;
    std::uint64_t transformCheck_ = 0;  // the frame's (see Transform::worldStamp)
    std::unordered_map<const GameObject*, const Outline*> frameOutlines_;
    std::vector<Draw> opaqueScratch_, transparentScratch_;
    ShadowCasters shadowScratch_;
    std::uint64_t rankRound_ = 0;
    std::vector<Instance> instanceScratch_;
    std::vector<Sprite> spriteScratch_, glowScratch_;
    std::vector<Camera*> cameras_;  // of the frame being drawn, kept for its room
    Stats stats_;
};

}  // namespace engine::sdl

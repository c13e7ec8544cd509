// The world pass: sky, lit meshes, ground shadows, particles.
#include "platform/sdl/world_renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <string>
#include <unordered_map>

#include "platform/object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/outline.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/gpu_textures.h"
#include "platform/sdl/world_shaders.h"

namespace engine::sdl {
namespace {

Color Scaled(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}

float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// The six planes of the view (left, right, bottom, top, near, far) from the view-projection
// matrix, each as (normal, offset) with the inside positive.
std::array<std::array<float, 4>, 6> FrustumPlanes(const Matrix4x4& m) {
    std::array<std::array<float, 4>, 6> planes{};
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = i % 2 == 0 ? 1.0f : -1.0f;
        auto& p = planes[static_cast<size_t>(i)];
        for (int c = 0; c < 4; ++c) p[static_cast<size_t>(c)] = m.at(3, c) + sign * m.at(row, c);
        float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0)
            for (float& v : p) v /= length;
    }
    return planes;
}

// Whether any of the box may be in view: it is out when it lies wholly behind one plane. Its
// reach towards a plane's normal is its half size along each axis times that axis's share of
// the normal (no more than its bounding sphere's, far less for a long, thin piece of road).
bool BoxInView(const std::array<std::array<float, 4>, 6>& planes, const Bounds& box) {
    const Vec3 c = box.center, e = box.extents;
    for (const auto& p : planes) {
        const float reach = e.x * std::fabs(p[0]) + e.y * std::fabs(p[1]) + e.z * std::fabs(p[2]);
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -reach) return false;
    }
    return true;
}

// Normals averaged over the vertices that share a position (to a tenth of a millimetre), for
// pushing a flat-shaded mesh outwards without opening its edges.
std::vector<Vec3> SmoothNormals(const Mesh& mesh) {
    struct Key {
        long long x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<long long>()(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
        }
    };
    auto keyOf = [](Vec3 p) {
        return Key{std::llround(p.x * 1e4f), std::llround(p.y * 1e4f), std::llround(p.z * 1e4f)};
    };
    std::unordered_map<Key, Vec3, KeyHash> sums;
    sums.reserve(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
        Vec3& sum = sums[keyOf(mesh.vertices[i])];
        sum = sum + n;
    }
    std::vector<Vec3> out(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 sum = sums[keyOf(mesh.vertices[i])];
        out[i] = sum.SqrLength() > 1e-12f ? sum.Normalized() : Vec3::Up();
    }
    return out;
}

// The calling thread's CPU time: the driver's share of the drawing runs on it.
double RendererThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool Visible(const GameObject* o, const Camera& camera) {
    return (camera.cullingMask & (1 << (o->layer & 31))) != 0;
}

// Asked for every object and its ancestors each frame: the lengths tell most tags apart.
bool CastsGroundShadow(const GameObject* o) {
    static const std::string car = "Car", policeCar = "Police Car";
    return o->tag == car || o->tag == policeCar;
}

}  // namespace

WorldRenderer::WorldRenderer(GpuTextures& textures)
    : textures_(textures),
      lit_(std::make_unique<GlProgram>(kLitVertex, kLitFragment)),
      outline_(std::make_unique<GlProgram>(kOutlineVertex, kOutlineFragment)),
      sprite_(std::make_unique<GlProgram>(kSpriteVertex, kSpriteFragment)),
      sky_(std::make_unique<GlProgram>(kSkyVertex, kSkyFragment)),
      baseInstanceSupported_(epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance")),
      baseInstance_(baseInstanceSupported_) {
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    auto stride = static_cast<GLsizei>(sizeof(Sprite));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Sprite, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Sprite, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Sprite, color)));
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(0);
    glGenTextures(1, &lightGridTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lightGridTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
}

WorldRenderer::~WorldRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteTextures(1, &lightGridTexture_);
}

WorldRenderer::GpuMesh& WorldRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    g.used = true;
    // The same mesh object (not a new one at a freed one's address) with the same sizes.
    bool sameMesh = !g.source.owner_before(mesh) && !mesh.owner_before(g.source) && !g.source.expired();
    bool stale = !sameMesh || g.vertexCount != mesh->vertexCount() ||
                 g.indexCount != static_cast<GLsizei>(mesh->triangles.size());
    if (g.vao && !stale) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 13);
    const std::vector<Vec3> smooth = SmoothNormals(*mesh);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        Vec3 p = mesh->vertices[i];
        Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3::Up();
        Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
        Vec3 o = smooth[i];
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, o.x, o.y, o.z});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    GLsizei stride = 13 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    for (GLuint a = 4; a <= 13; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    BindInstances(0);
    glBindVertexArray(0);
    g.source = mesh;
    g.vertexCount = mesh->vertexCount();
    g.indexCount = static_cast<GLsizei>(mesh->triangles.size());
    return g;
}

void WorldRenderer::UseBaseInstance(bool use) {
    if (use == baseInstance_ || (use && !baseInstanceSupported_)) return;
    baseInstance_ = use;
    // Back to every mesh's instance attributes at the buffer's start (the other way moves them).
    for (auto& [key, g] : meshes_) {
        glBindVertexArray(g.vao);
        BindInstances(0);
    }
    glBindVertexArray(0);
}

void WorldRenderer::ForgetUnusedMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.used && it->second.source.expired()) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void WorldRenderer::Render(const PixelRect& viewport, Color emptyColor) {
    const double cpuStart = RendererThreadSeconds();
    stats_ = {};
    // What every camera of the frame shares: the enabled outlines, and one check of each
    // transform (nothing moves while the frame is drawn).
    transformCheck_ = Transform::NewWorldCheck();
    frameOutlines_.clear();
    for (Outline* o : World::Current().Live<Outline>())
        if (o->color.a > 0 && o->width > 0) frameOutlines_.emplace(o->gameObject(), o);
    std::vector<Camera*>& cameras = cameras_;
    Camera::AllCameras(cameras);
    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    glDepthMask(GL_TRUE);
    // Cameras that draw into named textures go first, so the interface shows this frame's picture.
    for (Camera* camera : cameras) {
        if (camera->targetTexture.empty()) continue;
        int w = std::max(camera->pixelWidth(), 1), h = std::max(camera->pixelHeight(), 1);
        const GpuTextures::Entry& target = textures_.Target(camera->targetTexture, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        if (camera->clearFlags == Camera::ClearFlags::Depth || camera->clearFlags == Camera::ClearFlags::Nothing) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        RenderCamera(*camera);
        ++stats_.targets;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    // The screen's cameras draw and clear inside the viewport only.
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glDepthMask(GL_TRUE);
    Camera* first = nullptr;
    for (Camera* camera : cameras)
        if (camera->targetTexture.empty()) {
            first = camera;
            break;
        }
    if (!first || first->clearFlags == Camera::ClearFlags::Depth ||
        first->clearFlags == Camera::ClearFlags::Nothing) {
        glClearColor(emptyColor.r, emptyColor.g, emptyColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras) {
        if (!camera->targetTexture.empty()) continue;
        RenderCamera(*camera);
        ++stats_.cameras;
    }
    ForgetUnusedMeshes();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    stats_.cpuMs = static_cast<float>((RendererThreadSeconds() - cpuStart) * 1000);
}

void WorldRenderer::DrawSky(const Camera& camera, Color sun, Color ambient) {
    // The sky darkens with the light: full colour in daylight, a deep dusk under a night ambient.
    float light = std::clamp(Luminance(sun) * 0.8f + Luminance(ambient) * 1.6f, 0.18f, 1.0f);
    Color top = Scaled(camera.backgroundColor, light);
    Color horizon = RenderSettings::fog
                        ? RenderSettings::fogColor
                        : Scaled(Lerp(camera.backgroundColor, Color{1.0f, 0.78f, 0.6f, 1}, 0.3f), light);
    const Transform* eye = camera.transform();
    float halfHeight = camera.orthographic ? 0.0f : std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
    Vec3 forward = eye->forward(), right = eye->right() * (halfHeight * camera.aspect()),
         up = eye->up() * halfHeight;
    sky_->Use();
    glUniform3f(sky_->Uniform("uForward"), forward.x, forward.y, forward.z);
    glUniform3f(sky_->Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(sky_->Uniform("uUp"), up.x, up.y, up.z);
    glUniform3f(sky_->Uniform("uTop"), top.r, top.g, top.b);
    glUniform3f(sky_->Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    // At the far end of the depth range, behind everything drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// The nearest of the object and its ancestors that casts a ground shadow (a car), or null.
GameObject* WorldRenderer::ShadowCasterOf(const Transform* t) {
    for (; t; t = t->parent())
        if (CastsGroundShadow(t->gameObject())) return t->gameObject();
    return nullptr;
}

// The enabled outline of the object or its nearest outlined ancestor, or null.
const Outline* WorldRenderer::OutlineOf(const Transform* t) const {
    if (frameOutlines_.empty()) return nullptr;
    for (; t; t = t->parent()) {
        auto it = frameOutlines_.find(t->gameObject());
        if (it != frameOutlines_.end()) return it->second;
    }
    return nullptr;
}

// The lights of each ground cell, as a texture the lit shader reads.
void WorldRenderer::BindLightGrid(const std::vector<PointLight>& points) {
    lightSpheres_.clear();
    for (const PointLight& p : points) lightSpheres_.push_back({p.position, p.range});
    lightGrid_.Build(lightSpheres_);
    size_t bits = 0;
    for (std::uint32_t m : lightGrid_.masks()) bits += static_cast<size_t>(std::popcount(m));
    stats_.lightsPerCell = static_cast<float>(bits) / static_cast<float>(lightGrid_.masks().size());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lightGridTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, lightGrid_.columns(), lightGrid_.rows(), 0, GL_RED_INTEGER,
                 GL_UNSIGNED_INT, lightGrid_.masks().data());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(lit_->Uniform("uLightGrid"), 1);
    glUniform3f(lit_->Uniform("uLightGridPlace"), lightGrid_.originX(), lightGrid_.originZ(), 1.0f / lightGrid_.cell());
    glUniform2i(lit_->Uniform("uLightGridSize"), lightGrid_.columns(), lightGrid_.rows());
}

void WorldRenderer::RenderCamera(Camera& camera) {
    World& world = World::Current();
    const Transform* eye = camera.transform();
    Vec3 eyePosition = eye->position();

    // Lights: the brightest enabled directional light is the sun; point lights nearest first.
    Color sun = Color::Black();
    Vec3 sunDirection{0, -1, 0};
    std::vector<PointLight>& points = pointScratch_;
    points.clear();
    float sunStrength = -1;
    for (Light* l : world.Live<Light>()) {
        if (!Visible(l->gameObject(), camera)) continue;
        Color c = Scaled(l->color, l->intensity);
        if (l->type == Light::Type::Directional) {
            if (Luminance(c) > sunStrength) {
                sunStrength = Luminance(c);
                sun = c;
                sunDirection = l->direction().Normalized();
            }
        } else if (l->range > 0 && Luminance(c) > 0) {
            Vec3 p = l->transform()->position();
            points.push_back({p, l->range, c, Distance(p, eyePosition) - l->range});
        }
    }
    std::sort(points.begin(), points.end(),
              [](const PointLight& a, const PointLight& b) { return a.distance < b.distance; });
    if (points.size() > kMaxPointLights) points.resize(kMaxPointLights);
    stats_.pointLights = static_cast<int>(points.size());
    Color ambient = Scaled(RenderSettings::ambientLight, RenderSettings::ambientIntensity);

    switch (camera.clearFlags) {
        case Camera::ClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky goes in after the opaque meshes
            break;
        case Camera::ClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.targetTexture.empty() ? 1.0f : camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }

    Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    lit_->Use();
    glUniformMatrix4fv(lit_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    glUniform3f(lit_->Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
    glUniform3f(lit_->Uniform("uSunDirection"), sunDirection.x, sunDirection.y, sunDirection.z);
    glUniform3f(lit_->Uniform("uSunColor"), sun.r, sun.g, sun.b);
    glUniform3f(lit_->Uniform("uCameraPosition"), eyePosition.x, eyePosition.y, eyePosition.z);
    float pointData[kMaxPointLights * 4] = {};
    float pointColor[kMaxPointLights * 3] = {};
    for (size_t i = 0; i < points.size(); ++i) {
        pointData[i * 4 + 0] = points[i].position.x;
        pointData[i * 4 + 1] = points[i].position.y;
        pointData[i * 4 + 2] = points[i].position.z;
        pointData[i * 4 + 3] = points[i].range;
        pointColor[i * 3 + 0] = points[i].color.r;
        pointColor[i * 3 + 1] = points[i].color.g;
        pointColor[i * 3 + 2] = points[i].color.b;
    }
    BindLightGrid(points);
    glUniform4fv(lit_->Uniform("uPointPosition"), kMaxPointLights, pointData);
    glUniform3fv(lit_->Uniform("uPointColor"), kMaxPointLights, pointColor);
    glUniform3f(lit_->Uniform("uFogColor"), RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                RenderSettings::fogColor.b);
    glUniform3f(lit_->Uniform("uFogParameters"), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
    int fogMode = RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0;

    // Opaque meshes near to far (hidden pixels then fail the depth test before shading), then
    // see-through ones far to near. Each object is lit only by the point lights that reach it.
    std::vector<Draw>& opaque = opaqueScratch_;
    std::vector<Draw>& transparent = transparentScratch_;
    opaque.clear();
    transparent.clear();
    const auto frustum = FrustumPlanes(viewProjection);
    ShadowCasters& shadowCasters = shadowScratch_;
    shadowCasters.index.clear();
    shadowCasters.bounds.clear();
    glUniform1i(lit_->Uniform("uFogMode"), fogMode);
    const double walkStart = RendererThreadSeconds();
    const auto live = world.Live<MeshRenderer>();
    stats_.renderers += static_cast<int>(live.size());
    const Mesh* lastMesh = nullptr;  // objects in a row often share a mesh
    GpuMesh* lastGpu = nullptr;
    for (MeshRenderer* r : live) {
        if (!Visible(r->gameObject(), camera)) continue;
        auto* filter = r->filter();
        if (!filter) continue;
        // Boxes, quads, prisms and cylinders of every size share their unit shape's calls.
        Vec3 meshScale;
        const std::shared_ptr<Mesh>& mesh = filter->drawnMesh(meshScale);
        if (!mesh || mesh->triangles.empty()) continue;
        // Kept from the frames before while the object and the mesh stay where they were.
        const MeshRenderer::Placement& placement = r->PlaceMesh(*mesh, meshScale, transformCheck_);
        const Bounds& bounds = placement.bounds;
        if (GameObject* caster = ShadowCasterOf(r->transform())) {
            auto [it, fresh] = shadowCasters.index.try_emplace(caster, shadowCasters.bounds.size());
            if (fresh)
                shadowCasters.bounds.push_back(bounds);
            else
                shadowCasters.bounds[it->second].Encapsulate(bounds);
        }
        if (!BoxInView(frustum, bounds)) continue;
        // The point lights that reach the object's box.
        std::uint32_t mask = 0;
        Vec3 lo = bounds.min(), hi = bounds.max();
        for (size_t i = 0; i < points.size(); ++i) {
            Vec3 p = points[i].position;
            Vec3 nearest{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
            if ((nearest - p).SqrLength() < points[i].range * points[i].range) mask |= 1u << i;
        }
        if (mesh.get() != lastMesh) {
            lastGpu = &Upload(mesh);
            lastMesh = mesh.get();
        }
        Draw d{r, &placement, OutlineOf(r->transform()), lastGpu, Distance(bounds.center, eyePosition), mask, 0};
        (r->color.a < 0.999f ? transparent : opaque).push_back(d);
    }
    // Opaque objects go by mesh, the mesh with the nearest object first and each mesh's objects
    // near to far; see-through ones strictly far to near (runs of one mesh still share a call).
    GroupByMeshNearestFirst(opaque);
    std::sort(transparent.begin(), transparent.end(),
              [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
    stats_.walkMs += static_cast<float>((RendererThreadSeconds() - walkStart) * 1000);
    FillInstances(opaque, transparent);
    SubmitInstanced(opaque, 0);
    // The sky fills only what no opaque mesh covered: its pixels there fail the depth test
    // before they are shaded.
    if (camera.clearFlags == Camera::ClearFlags::Skybox) DrawSky(camera, sun, ambient);
    if (!frameOutlines_.empty()) DrawOutlines(opaque, transparent, viewProjection);

    // Blob shadows lie just above the bottom of the car, darker the lower the sun stands in.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    spriteScratch_.clear();
    Color shade{0.02f, 0.03f, 0.06f, 0.7f};
    for (const Bounds& b : shadowCasters.bounds) {
        float y = b.min().y + 0.03f;
        float hx = b.extents.x * 1.35f, hz = b.extents.z * 1.2f;
        Vec3 c{b.center.x, y, b.center.z};
        Sprite q[4] = {{c + Vec3{-hx, 0, -hz}, {-1, -1}, shade},
                       {c + Vec3{hx, 0, -hz}, {1, -1}, shade},
                       {c + Vec3{hx, 0, hz}, {1, 1}, shade},
                       {c + Vec3{-hx, 0, hz}, {-1, 1}, shade}};
        spriteScratch_.insert(spriteScratch_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        ++stats_.shadows;
    }
    if (!spriteScratch_.empty()) DrawSprites(spriteScratch_, viewProjection, 0);

    if (!transparent.empty()) {
        glEnable(GL_CULL_FACE);
        lit_->Use();
        SubmitInstanced(transparent, opaque.size());
        glDisable(GL_CULL_FACE);
    }

    // Particles: quads turned to the camera, fading and growing a little as they age. Bright
    // ones (fire, sparks, muzzle flashes) add their light; dull ones (smoke, spray) cover.
    spriteScratch_.clear();
    glowScratch_.clear();
    Vec3 right = eye->right(), up = eye->up();
    for (ParticleSystem* p : world.Live<ParticleSystem>()) {
        if (!Visible(p->gameObject(), camera)) continue;
        auto& out = Luminance(p->startColor) > 0.45f ? glowScratch_ : spriteScratch_;
        for (const auto& particle : p->particles()) {
            float life =
                particle.lifetime > 0 ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
            float half = particle.size * (0.5f + 0.25f * life);
            Color c = particle.color;
            c.a *= 1 - life * life;
            Vec3 r = right * half, u = up * half, at = particle.position;
            Sprite q[4] = {{at - r - u, {-1, -1}, c},
                           {at + r - u, {1, -1}, c},
                           {at + r + u, {1, 1}, c},
                           {at - r + u, {-1, 1}, c}};
            out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            ++stats_.particles;
        }
    }
    if (!spriteScratch_.empty()) DrawSprites(spriteScratch_, viewProjection, 1);
    if (!glowScratch_.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawSprites(glowScratch_, viewProjection, 1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void WorldRenderer::GroupByMeshNearestFirst(std::vector<Draw>& draws) {
    std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
    // Each mesh's rank is the place of its nearest object; a stable sort by rank keeps each
    // mesh's objects near to far.
    ++rankRound_;
    size_t next = 0;
    for (Draw& d : draws) {
        if (d.gpu->rankRound != rankRound_) {
            d.gpu->rankRound = rankRound_;
            d.gpu->rank = next++;
        }
        d.rank = d.gpu->rank;
    }
    std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.rank < b.rank; });
}

void WorldRenderer::FillInstances(const std::vector<Draw>& opaque, const std::vector<Draw>& transparent) {
    instanceScratch_.clear();
    instanceScratch_.reserve(opaque.size() + transparent.size());
    for (const auto* list : {&opaque, &transparent})
        for (const Draw& d : *list) {
            MeshRenderer* r = d.renderer;
            Instance& in = instanceScratch_.emplace_back();
            std::copy(d.placement->model.m.begin(), d.placement->model.m.end(), in.model);
            std::copy(d.placement->normal.begin(), d.placement->normal.end(), in.normal);
            in.color[0] = r->color.r, in.color[1] = r->color.g, in.color[2] = r->color.b, in.color[3] = r->color.a;
            in.emission[0] = r->emissionColor.r, in.emission[1] = r->emissionColor.g;
            in.emission[2] = r->emissionColor.b, in.emission[3] = r->receiveFog ? 1.0f : 0.0f;
            in.pointMask = d.pointMask;
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch_.size() * sizeof(Instance)),
                 instanceScratch_.data(), GL_STREAM_DRAW);
}

// Points a mesh's instance attributes at the objects from `first` in the instance buffer.
void WorldRenderer::BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(first * sizeof(Instance) + offset); };
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(static_cast<GLuint>(4 + c), 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + static_cast<size_t>(c) * 4 * sizeof(float)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(static_cast<GLuint>(8 + c), 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + static_cast<size_t>(c) * 3 * sizeof(float)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
    glVertexAttribIPointer(13, 1, GL_UNSIGNED_INT, stride, at(offsetof(Instance, pointMask)));
}

// One instanced call per run of draws with the same mesh; `first` is where the list's objects
// start in the instance buffer.
void WorldRenderer::SubmitInstanced(const std::vector<Draw>& draws, size_t first) {
    for (size_t i = 0; i < draws.size();) {
        size_t end = i + 1;
        while (end < draws.size() && draws[end].gpu == draws[i].gpu) ++end;
        const GpuMesh& g = *draws[i].gpu;
        glBindVertexArray(g.vao);
        const auto count = static_cast<GLsizei>(end - i);
        if (baseInstance_) {
            // The mesh's instance attributes stay at the buffer's start; the call says where
            // its objects begin (re-pointing ten attributes costs the driver more than the draw).
            glDrawElementsInstancedBaseInstance(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count,
                                                static_cast<GLuint>(first + i));
        } else {
            BindInstances(first + i);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        }
        stats_.meshes += static_cast<int>(end - i);
        ++stats_.drawCalls;
        i = end;
    }
    glBindVertexArray(0);
}

// The rims: every outlined mesh again, its back faces pushed out by the outline's width. The
// object drawn before hides all of it but the rim around its silhouette.
void WorldRenderer::DrawOutlines(const std::vector<Draw>& opaque, const std::vector<Draw>& transparent,
                                 const Matrix4x4& viewProjection) {
    outline_->Use();
    glUniformMatrix4fv(outline_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    const GLint uModel = outline_->Uniform("uModel");
    const GLint uNormalMatrix = outline_->Uniform("uNormalMatrix");
    const GLint uColor = outline_->Uniform("uColor");
    const GLint uWidth = outline_->Uniform("uWidth");
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    for (const auto* list : {&opaque, &transparent})
        for (const Draw& d : *list) {
            const Outline* outline = d.outline;
            if (!outline) continue;
            const GpuMesh& g = *d.gpu;
            // The rim follows the object's turn alone: a unit shape's smoothed normals are the
            // sized shape's (each is the mean of the face normals meeting at a corner).
            auto normal = d.renderer->transform()->localToWorldMatrix(transformCheck_).NormalMatrix();
            Color c = outline->color;
            glUniformMatrix4fv(uModel, 1, GL_FALSE, d.placement->model.data());
            glUniformMatrix3fv(uNormalMatrix, 1, GL_FALSE, normal.data());
            glUniform4f(uColor, c.r, c.g, c.b, 1);
            glUniform1f(uWidth, outline->width);
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.outlined;
        }
    glCullFace(GL_BACK);
    lit_->Use();
}

void WorldRenderer::DrawSprites(const std::vector<Sprite>& sprites, const Matrix4x4& viewProjection,
                                int mode) {
    sprite_->Use();
    glUniformMatrix4fv(sprite_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    glUniform1f(sprite_->Uniform("uSoftness"), mode == 0 ? 0.7f : 0.6f);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(Sprite)), sprites.data(),
                 GL_STREAM_DRAW);
    if (mode == 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

}  // namespace engine::sdl

// The GL side of the named textures (engine::Textures): pictures made by code are uploaded when
// their version changes, cameras' render targets get a framebuffer with a depth buffer, and
// what the registry no longer names is freed. Needs the GL context to be current.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>

namespace engine::sdl {

class GpuTextures {
public:
    struct Entry {
        GLuint texture = 0;
        GLuint framebuffer = 0, depth = 0;  // render targets only
        int width = 0, height = 0;
        std::uint64_t version = 0;
        bool renderTarget = false;  // rows run bottom-up, as GL renders them
    };

    GpuTextures() = default;
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    // The texture for `name`, uploaded or resized to the registry's current version; null when
    // the registry has no such name.
    const Entry* Resolve(const std::string& name);
    // The framebuffer a camera renders `name` into at `width` × `height`. The name is declared a
    // render target of that size when the registry does not have it so yet.
    const Entry& Target(const std::string& name, int width, int height);
    // Frees the textures whose names the registry no longer has.
    void ForgetRemoved();

    int count() const { return static_cast<int>(entries_.size()); }

private:
    static void Free(Entry& e);
    std::map<std::string, Entry> entries_;
};

}  // namespace engine::sdl

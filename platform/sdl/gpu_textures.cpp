// Uploading named pictures and making render targets.
#include "platform/sdl/gpu_textures.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/render/textures.h"

namespace engine::sdl {

GpuTextures::~GpuTextures() {
    for (auto& [name, e] : entries_) Free(e);
}

// Takes a half-filled or empty entry too, since zero names are skipped. The reset at the end
// clears the names and the version, so the entry can be filled again and a second call deletes
// nothing.
void GpuTextures::Free(Entry& e) {
    if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
    if (e.depth) glDeleteRenderbuffers(1, &e.depth);
    if (e.texture) glDeleteTextures(1, &e.texture);
    e = {};
}

const GpuTextures::Entry* GpuTextures::Resolve(const std::string& name) {
    const TextureImage* image = nullptr;
    try {
        image = Textures::Find(name);
    } catch (const std::exception& e) {
        // A picture whose painter failed is left out (the registry drops it); the frame goes on.
        Log::Warning(std::string("Textures: ") + e.what());
    }
    // Four bytes a pixel: a 64 × 32 picture must hold 8192. A shorter buffer would let
    // glTexImage2D read past its end. A render target has no pixels to check.
    const bool usable = image && (image->renderTarget ||
                                  image->rgba.size() == size_t(image->width) * size_t(image->height) * 4);
    if (!usable) {
        // The old upload goes too, so a name that has lost its picture stops drawing instead of
        // showing the last one.
        if (auto it = entries_.find(name); it != entries_.end()) {
            Free(it->second);
            entries_.erase(it);
        }
        return nullptr;
    }
    Entry& e = entries_[name];
    // The usual path, with no GL call. The pointer stays good while other names come and go, as a
    // std::map does not move its entries, but not after this name is erased.
    if (e.texture && e.version == image->version) return &e;
    Free(e);
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Unpack settings belong to the whole context, so another upload may have left its own row
    // length. The rows here are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    e.width = image->width;
    e.height = image->height;
    e.version = image->version;
    e.renderTarget = image->renderTarget;
    if (!image->renderTarget) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return &e;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &e.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, e.width, e.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // A target may be made while another framebuffer is being drawn into, so that binding is put
    // back after the clear.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, e.depth);
    // A target no camera has drawn yet shows nothing rather than old memory.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return &e;
}

const GpuTextures::Entry& GpuTextures::Target(const std::string& name, int width, int height) {
    const TextureImage* image = Textures::Find(name);
    // Declared again only when the kind or size differs, so asking for the same target each frame
    // leaves the registry alone.
    if (!image || !image->renderTarget || image->width != width || image->height != height)
        Textures::SetRenderTarget(name, width, height);
    return *Resolve(name);
}

void GpuTextures::ForgetRemoved() {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (Textures::Exists(it->first)) {
            ++it;
            continue;
        }
        Free(it->second);
        it = entries_.erase(it);
    }
}

}  // namespace engine::sdl

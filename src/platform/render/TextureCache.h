#pragma once
#include "platform/render/Gl.h"
#include "platform/render/Image.h"
#include "platform/render/PictureAtlas.h"

#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class Runtime;

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    bool placeholder = false;
    bool shared = false;              // a part of an atlas page
    glm::vec4 uv{0.f, 0.f, 1.f, 1.f}; // where it lies in the texture: u0, v0, u1, v1
};

// Textures by resource path: "2D/GamePlay/Race1" is the first
// "<asset dir>/2D/GamePlay/Race1.png". A missing or unreadable one is logged
// once and drawn as a magenta and black checker. Rows are stored bottom row
// first, so texture coordinate v = 0 is the bottom of the picture.
class TextureCache {
public:
    explicit TextureCache(Runtime& runtime);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const GpuTexture& get(const std::string& path);
    // A picture of the HUD or menus: small ones share atlas pages (see uv); "" is white.
    const GpuTexture& picture(const std::string& path);
    const GpuTexture& white() const { return white_; }
    // Frees every loaded picture (a new scene brings its own).
    void clear();

private:
    GpuTexture upload(const uint8_t* rgba, int w, int h, bool mipmaps, bool nearest);
    // Loaded with rows bottom first; empty (and reported once) when missing.
    Image load(const std::string& path);
    Runtime& runtime_;
    PictureAtlas atlas_;
    std::unordered_map<std::string, GpuTexture> textures_, pictures_;
    std::unordered_set<std::string> reported_;
    GpuTexture white_, checker_;
};

} // namespace eng

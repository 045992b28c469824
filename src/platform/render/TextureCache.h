#pragma once
#include "platform/render/Gl.h"
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class Runtime;

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    bool placeholder = false;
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
    const GpuTexture& white() const { return white_; }
    // Frees every loaded picture (a new scene brings its own).
    void clear();

private:
    GpuTexture upload(const uint8_t* rgba, int w, int h, bool mipmaps, bool nearest);
    Runtime& runtime_;
    std::unordered_map<std::string, GpuTexture> textures_;
    std::unordered_set<std::string> reported_;
    GpuTexture white_, checker_;
};

} // namespace eng

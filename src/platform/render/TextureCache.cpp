/*
 * Loads images by path on first use and keeps them as textures. get() gives each its own repeating
 * texture, while picture() tries the shared atlas first; the two keep separate maps. Failed loads
 * are stored as the checker, so a missing file is not searched for again until clear().
 */
#include "platform/render/TextureCache.h"

#include "platform/core/Runtime.h"

#include <vector>

namespace eng {

TextureCache::TextureCache(Runtime& runtime) : runtime_(runtime) {
    const uint8_t w[4] = {255, 255, 255, 255};
    white_ = upload(w, 1, 1, false, true);
    std::vector<uint8_t> c(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool on = ((x / 4) + (y / 4)) % 2 == 0;
            uint8_t* p = &c[size_t(y * 16 + x) * 4];
            p[0] = on ? 255 : 0, p[1] = 0, p[2] = on ? 255 : 0, p[3] = 255;
        }
    checker_ = upload(c.data(), 16, 16, false, true);
    // The 16 texel checker reports 64 pixels, so a missing sprite at 100 pixels per unit appears
    // 0.64 units wide.
    checker_.width = checker_.height = 64;
    checker_.placeholder = true;
}

TextureCache::~TextureCache() {
    clear();
    glDeleteTextures(1, &white_.id);
    glDeleteTextures(1, &checker_.id);
}

void TextureCache::clear() {
    // Placeholder entries carry the checker's id and shared ones an atlas page's, so neither is
    // theirs to delete. reported_ is kept, so a path is not logged again after a clear.
    for (auto* map : {&textures_, &pictures_})
        for (auto& [path, t] : *map)
            if (!t.placeholder && !t.shared) glDeleteTextures(1, &t.id);
    textures_.clear();
    pictures_.clear();
    atlas_.clear();
}

GpuTexture TextureCache::upload(const uint8_t* rgba, int w, int h, bool mipmaps, bool nearest) {
    GpuTexture t;
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint mag = nearest ? GL_NEAREST : GL_LINEAR;
    // A mipmap filter without the smaller levels would leave the texture incomplete, so it is
    // chosen only when they are generated below.
    GLint min = nearest ? GL_NEAREST : mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

Image TextureCache::load(const std::string& path) {
    // The path must not be empty, as front() needs a character; get() and picture() handle ""
    // before calling. Paths refused here skip the lookup and end up as the placeholder.
    bool unsafe = path.find("..") != std::string::npos || path.front() == '/';
    std::string file = unsafe ? std::string() : runtime_.findAsset(path + ".png");
    if (file.empty() && !unsafe) file = runtime_.findAsset(path);
    std::string error = "not found";
    Image img = file.empty() ? Image{} : Image::load(file, &error);
    if (img.empty() && reported_.insert(path).second)
        runtime_.log().warning("missing resource '" + path + "' (" + error + "): drawn as a placeholder");
    img.flipRows();
    return img;
}

// The reference stays valid until clear(), since an unordered_map does not move its elements as it
// grows.
const GpuTexture& TextureCache::get(const std::string& path) {
    if (path.empty()) return white_;
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    Image img = load(path);
    if (img.empty()) return textures_[path] = checker_;
    return textures_[path] = upload(img.rgba.data(), img.width, img.height, true, false);
}

const GpuTexture& TextureCache::picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    Image img;
    if (path.empty()) img.width = img.height = 1, img.rgba.assign(4, 255);
    else img = load(path);
    if (img.empty()) return pictures_[path] = checker_;
    GpuTexture t;
    // A picture the atlas does not accept gets a texture of its own, with the default uv covering
    // all of it.
    if (!atlas_.add(img, t.id, t.uv))
        return pictures_[path] = upload(img.rgba.data(), img.width, img.height, true, false);
    t.width = img.width;
    t.height = img.height;
    t.shared = true;
    return pictures_[path] = t;
}

} // namespace eng

#include "platform/render/TextureCache.h"

#include "platform/core/Runtime.h"
#include "platform/render/Image.h"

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
    checker_.width = checker_.height = 64;
    checker_.placeholder = true;
}

TextureCache::~TextureCache() {
    clear();
    glDeleteTextures(1, &white_.id);
    glDeleteTextures(1, &checker_.id);
}

void TextureCache::clear() {
    for (auto& [path, t] : textures_)
        if (!t.placeholder) glDeleteTextures(1, &t.id);
    textures_.clear();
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
    GLint min = nearest ? GL_NEAREST : mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

const GpuTexture& TextureCache::get(const std::string& path) {
    if (path.empty()) return white_;
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    bool unsafe = path.find("..") != std::string::npos || path.front() == '/';
    std::string file = unsafe ? std::string() : runtime_.findAsset(path + ".png");
    if (file.empty() && !unsafe) file = runtime_.findAsset(path);
    std::string error = "not found";
    Image img = file.empty() ? Image{} : Image::load(file, &error);
    if (img.empty()) {
        if (reported_.insert(path).second)
            runtime_.log().warning("missing resource '" + path + "' (" + error + "): drawn as a placeholder");
        return textures_[path] = checker_;
    }
    img.flipRows();
    return textures_[path] = upload(img.rgba.data(), img.width, img.height, true, false);
}

} // namespace eng

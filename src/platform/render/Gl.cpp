/*
 * Puts one set of calls over desktop GL and WebGL 2, with one of the two implementations compiled
 * in. allocateCoverage creates the storage of the bound 2D texture and updateCoverage later
 * replaces rows in it, so both must use the same pixel format: four bytes a pixel in the browser,
 * one on the desktop.
 */
#include "platform/render/Gl.h"

#include <vector>

namespace eng::gl {

#ifdef __EMSCRIPTEN__
bool isEs() {
    return true;
}

int version() {
    return 30;
}

namespace {
// WebGL 2 has no texture swizzle: coverage goes up as white RGBA.
std::vector<unsigned char> whiteWithAlpha(const unsigned char* coverage, size_t count) {
    // All bytes start at 255, so only the alpha is left to write: coverage 128 becomes 255, 255,
    // 255, 128.
    std::vector<unsigned char> rgba(count * 4, 255);
    for (size_t i = 0; i < count; ++i) rgba[i * 4 + 3] = coverage[i];
    return rgba;
}
} // namespace

void allocateCoverage(int width, int height, const unsigned char* pixels) {
    auto rgba = whiteWithAlpha(pixels, size_t(width) * size_t(height));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void updateCoverage(int width, int y0, int rows, const unsigned char* rowsPixels) {
    auto rgba = whiteWithAlpha(rowsPixels, size_t(width) * size_t(rows));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// A page cannot block on the GPU; the browser paces its frames itself.
void waitFence(GLsync) {}
#else
bool isEs() {
    return epoxy_is_desktop_gl() == 0;
}

int version() {
    return epoxy_gl_version();
}

void allocateCoverage(int width, int height, const unsigned char* pixels) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    // The loop relies on the four swizzle enums being consecutive.
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
}

void updateCoverage(int width, int y0, int rows, const unsigned char* rowsPixels) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, rows, GL_RED, GL_UNSIGNED_BYTE, rowsPixels);
}

void waitFence(GLsync fence) {
    // The flush bit sends the fence itself to the GPU; the timeout is in nanoseconds, so the wait
    // lasts one second at most.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
}
#endif

} // namespace eng::gl

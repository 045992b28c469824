#pragma once
// The OpenGL entry points. On the desktop they come through epoxy, which
// finds the driver's; in the browser they are WebGL 2, which is GLES 3.0 less
// a few features. The renderer goes through the functions below wherever the
// two differ.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace eng::gl {

// True on a GLES context (and so on WebGL 2): its shaders need the ES version line and precisions.
bool isEs();
// The context's version as major * 10 + minor.
int version();

// The bound 2D texture gets a one-channel coverage image of width x height,
// sampled as white with the coverage as alpha.
void allocateCoverage(int width, int height, const unsigned char* pixels);
// Rows [y0, y0 + rows) of such a texture replaced from a whole-width image's rows.
void updateCoverage(int width, int y0, int rows, const unsigned char* rowsPixels);

// Waits until the GPU passed the fence, which bounds the frames in flight.
void waitFence(GLsync fence);

} // namespace eng::gl

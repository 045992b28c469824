#pragma once
// The OpenGL entry points. On the desktop they come through epoxy, which
// finds the driver's; in the browser they are WebGL 2, which is GLES 3.0.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace eng::gl {

// True on a GLES context (and so on WebGL 2): its shaders need the ES version line and precisions.
inline bool isEs() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return epoxy_is_desktop_gl() == 0;
#endif
}

// The context's version as major * 10 + minor.
inline int version() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

} // namespace eng::gl

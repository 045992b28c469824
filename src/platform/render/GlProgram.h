#pragma once
#include "platform/render/Gl.h"
#include <string>

namespace eng {

// A linked shader program. Sources are written once for GLSL 3.30 core and
// GLSL ES 3.00 alike; the version line is added here.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's message in error.
    // defines: extra lines after the version line, such as "#define BLENDED\n".
    bool build(const char* vertex, const char* fragment, std::string& error, const char* defines = "");
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

} // namespace eng

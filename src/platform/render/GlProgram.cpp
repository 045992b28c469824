/*
 * Turns a vertex and a fragment source into a linked program. Each stage is compiled from a
 * version header, the caller's defines and the body, and build links the two. When a step fails,
 * its log goes into the error string, the objects made so far are deleted and build returns false.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace eng {

namespace {
GLuint compile(GLenum kind, const char* body, const char* defines, std::string& error) {
    const bool es = gl::isEs();
    std::string src =
        es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n" : "#version 330 core\n";
    // GLSL wants the version line ahead of the defines and the body.
    src += defines;
    src += body;
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zero byte keeps the log a terminated string even when the reported length is
        // 0.
        std::vector<char> log(size_t(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertex, const char* fragment, std::string& error, const char* defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, defines, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks an attached shader for deletion here and frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

} // namespace eng

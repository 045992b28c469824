/*
 * Packs what a mesh needs into a small number that both selects the shader's defines and indexes
 * the cache of programs built on demand.
 */
#include "platform/render/LitPrograms.h"

#include "platform/render/Shaders.h"

#include <algorithm>

namespace eng {

LitPrograms::Variant LitPrograms::variant(bool textured, bool shadowed, bool unlit, bool blended, int lights) {
    Variant v = (textured ? kTextured : 0) | (blended ? kBlended : 0);
    if (unlit) return v | kUnlit;
    // Textured and shadowed with two lights: 1 | 2 | (2 << 4) = 35.
    return Variant(v | (shadowed ? kShadowed : 0) | (std::clamp(lights, 0, LocalLights::kMax) << kLightShift));
}

LitPrograms::Program* LitPrograms::get(Variant v, std::string& error) {
    // A failed variant isn't retried and leaves error untouched, so MeshPass logs it once.
    if (v >= kCount || failed_[v]) return nullptr;
    if (programs_[v]) return programs_[v].get();
    std::string defines = "#define LIGHTS " + std::to_string(lights(v)) + "\n";
    if (v & kTextured) defines += "#define TEXTURED\n";
    if (v & kShadowed) defines += "#define SHADOWED\n";
    if (v & kUnlit) defines += "#define UNLIT\n";
    if (v & kBlended) defines += "#define BLENDED\n";
    auto p = std::make_unique<Program>();
    if (!p->gl.build(shaders::litVertex, shaders::litFragment, error, defines.c_str())) {
        failed_[v] = true;
        return nullptr;
    }
    // glUniform1i sets the program in use, which keeps its sampler units afterwards.
    p->gl.use();
    glUniform1i(p->gl.uniform("uTexture"), 0);
    glUniform1i(p->gl.uniform("uShadowMap"), 1);
    programs_[v] = std::move(p);
    return programs_[v].get();
}

} // namespace eng

#pragma once
#include "platform/render/GlProgram.h"
#include "platform/render/LocalLights.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// The mesh shader's variants by what a mesh needs, each compiled the first time a mesh needs
// it: a pixel pays only for the work its surface asks for.
class LitPrograms {
public:
    using Variant = uint16_t;
    static constexpr Variant kTextured = 1, kShadowed = 2, kUnlit = 4, kBlended = 8;
    static constexpr int kLightShift = 4; // then the number of local lights, 0 to LocalLights::kMax

    // An unlit surface takes neither shadows nor lights.
    static Variant variant(bool textured, bool shadowed, bool unlit, bool blended, int lights);
    static int lights(Variant v) { return v >> kLightShift; }

    struct Program {
        GlProgram gl;
        uint64_t pass = 0;       // the drawing pass whose values its uniforms hold
        uint32_t lightSet = ~0u; // which of that pass's local lights its arrays hold
    };
    // nullptr when the variant does not build; error says why.
    Program* get(Variant v, std::string& error);

private:
    static constexpr size_t kCount = size_t(LocalLights::kMax + 1) << kLightShift;
    std::array<std::unique_ptr<Program>, kCount> programs_;
    std::array<bool, kCount> failed_{};
};

} // namespace eng

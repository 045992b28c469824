// What a pixel costs: one full-screen pass of each variant of the mesh shader against the
// yardstick, one pass of a trivial shader (one constant colour), both drawn in the same run at
// 1280 x 720, offscreen (Mesa's software rasteriser, the stand-in for a phone's GPU). Every
// iteration times a round of each in turn, so that a machine whose speed drifts moves both;
// the figures are the medians of the rounds.
//   trivial_passes   a lit pass in trivial passes; the sun-lit, shadowed one: goal <= 3
//   pass_ms          one pass of the variant
//   trivial_ms       one trivial pass
// The surface faces the sun, half of it in shadow, fogged from none at the left edge to all
// at the right; the textured variant samples a mipmapped picture tiled 8 times, the lit ones
// have every light reach every pixel.
// Run: SDL_VIDEODRIVER=offscreen taskset -c 12,13 build/bench/PixelCostBench
#include "platform/render/GpuMesh.h"
#include "platform/render/LitPrograms.h"
#include "platform/render/LocalLights.h"
#include "platform/render/PassYardstick.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::LitPrograms;
constexpr int kWidth = 1280, kHeight = 720;

// The window, the surface and the pictures the passes read, made once for every benchmark.
struct Scene {
    std::unique_ptr<eng::Window> window;
    eng::GpuMesh quad;
    GLuint shadowMap = 0, shadowFbo = 0, picture = 0;
    eng::PassYardstick yardstick;
    LitPrograms programs;
    std::string error;

    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        eng::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        window = eng::Window::open(o, error);
        if (!window || !yardstick.init(error)) {
            window.reset();
            return;
        }
        // Two triangles over the screen; the view is the identity, so clip space is the world.
        std::vector<float> v;
        for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
            v.insert(v.end(), {x, y, 0.5f, 0.f, 0.f, -1.f, (x + 1.f) * 4.f, (y + 1.f) * 4.f, 1.f, 1.f, 1.f, 1.f});
        eng::uploadBuffers(quad, v, {0, 1, 2, 0, 2, 3});
        drawShadowMap();
        makePicture();
    }

    // Depth 0.5 over the left half (in shadow: the surface is at 0.75), 1 over the right.
    void drawShadowMap() {
        eng::makeShadowMap(shadowMap, shadowFbo, 1024);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, 1024, 1024);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 512, 1024);
        glClearDepth(0.5);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearDepth(1.0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void makePicture() {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint8_t c = ((x / 32 + y / 32) % 2) ? 220 : 90;
                rgba.insert(rgba.end(), {c, uint8_t(c / 2 + 60), uint8_t(255 - c), 255});
            }
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    // What MeshPass sets, with values that make every term of the variant do its work.
    void setUniforms(const eng::GlProgram& p, int lights) const {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, identity);
        glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, identity);
        glUniform3f(p.uniform("uToSun"), 0.f, 0.6f, -0.8f);
        glUniform3f(p.uniform("uSunColor"), 1.f, 0.96f, 0.9f);
        glUniform3f(p.uniform("uAmbient"), 0.38f, 0.4f, 0.45f);
        glUniform1f(p.uniform("uShadowStrength"), 0.75f);
        glUniform4f(p.uniform("uFogPlane"), 0.5f, 0.f, 0.f, 0.5f);
        glUniform3f(p.uniform("uFogColor"), 0.6f, 0.7f, 0.85f);
        if (lights == 0) return;
        std::vector<float> pos, color, dir;
        for (int i = 0; i < lights; ++i) {
            pos.insert(pos.end(), {-0.8f + 0.4f * float(i), 0.f, -0.5f, 0.25f}); // reach 2
            color.insert(color.end(), {0.9f, 0.8f, 0.5f, 1.f});
            dir.insert(dir.end(), {0.f, 0.f, -1.f, i % 2 ? 4.f : 0.f}); // every other one a spot
        }
        glUniform4fv(p.uniform("uLightPos"), lights, pos.data());
        glUniform4fv(p.uniform("uLightColor"), lights, color.data());
        glUniform4fv(p.uniform("uLightDir"), lights, dir.data());
    }

    void drawLit(const eng::GlProgram& p) const {
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        p.use();
        glBindVertexArray(quad.vao);
        // The instance: identity matrix, a tint, receives shadows, tiling 1.
        for (GLuint k = 0; k < 4; ++k) {
            glDisableVertexAttribArray(4 + k);
            glVertexAttrib4f(4 + k, k == 0, k == 1, k == 2, k == 3);
        }
        glDisableVertexAttribArray(8);
        glVertexAttrib4f(8, 0.8f, 0.7f, 0.6f, 1.f);
        glDisableVertexAttribArray(9);
        glVertexAttrib4f(9, 1.f, 0.f, 1.f, 1.f);
        glDrawElements(GL_TRIANGLES, quad.count, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
};

Scene& scene() {
    static Scene* s = new Scene(); // lives to the end: the context must outlast every benchmark
    return *s;
}

double timeRound(const std::function<void()>& pass) {
    constexpr int kPasses = 16;
    glFinish();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPasses; ++i) pass();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kPasses;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_FullScreenPass(benchmark::State& state, LitPrograms::Variant variant) {
    Scene& s = scene();
    if (!s.window) {
        state.SkipWithError(("no OpenGL context: " + s.error).c_str());
        return;
    }
    std::string error;
    LitPrograms::Program* p = s.programs.get(variant, error);
    if (!p) {
        state.SkipWithError(error.c_str());
        return;
    }
    p->gl.use();
    s.setUniforms(p->gl, LitPrograms::lights(variant));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.picture);
    const auto trivial = [&] { s.yardstick.draw({kWidth, kHeight}); };
    const auto lit = [&] { s.drawLit(p->gl); };
    timeRound(trivial); // the driver builds its code for each on first use
    timeRound(lit);
    // Medians of the rounds: a round that a neighbour on the machine interrupts says nothing.
    std::vector<double> trivialMs, litMs, ratios;
    for (auto _ : state) {
        trivialMs.push_back(timeRound(trivial));
        litMs.push_back(timeRound(lit));
        ratios.push_back(litMs.back() / trivialMs.back());
    }
    state.counters["trivial_ms"] = median(trivialMs);
    state.counters["pass_ms"] = median(litMs);
    state.counters["trivial_passes"] = median(ratios);
}

const bool registered = [] {
    using P = LitPrograms;
    const std::pair<const char*, P::Variant> variants[] = {
        {"unlit", P::variant(false, false, true, false, 0)},
        {"sun", P::variant(false, false, false, false, 0)},
        {"sun_shadow", P::variant(false, true, false, false, 0)},
        {"sun_shadow_textured", P::variant(true, true, false, false, 0)},
        {"sun_shadow_1light", P::variant(false, true, false, false, 1)},
        {"sun_shadow_5lights", P::variant(false, true, false, false, eng::LocalLights::kMax)},
    };
    for (const auto& [name, v] : variants)
        benchmark::RegisterBenchmark((std::string("BM_FullScreenPass/") + name).c_str(), BM_FullScreenPass, v)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
    return true;
}();

} // namespace

BENCHMARK_MAIN();

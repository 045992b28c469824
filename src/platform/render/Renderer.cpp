/*
 * Draws a frame in two steps. render waits for a free frame slot, gathers the scene into the draw
 * list, and draws shadows, cameras and the UI from it; present adds the immediate commands and
 * overlay, reads the picture back if asked, swaps and leaves a fence for a later render to wait
 * on. The passes share the list, the caches, the stream buffers and one set of counters, which
 * present copies into the public statistics. All GL work goes through Impl, which exists only
 * between a successful construction and shutdown.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/FragmentCounter.h"
#include "platform/render/Gl.h"
#include "platform/render/Image.h"
#include "platform/render/InstanceQueue.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshPass.h"
#include "platform/render/PassYardstick.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/RigidGroups.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/ScreenPass.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SpritePass.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/StreamBuffers.h"
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace eng {

namespace {
using Clock = std::chrono::steady_clock;
}

// The frame's parts, called in order by renderFrame. Members are destroyed in reverse:
// the passes go before the buffers and caches they draw from.
struct Renderer::Impl {
    Runtime& rt;
    // Two frames in flight: the CPU builds one while the rasteriser's threads draw the one
    // before. More would let the software rasteriser queue frames without limit.
    static constexpr size_t kFramesInFlight = 2;
    RenderCounters counters;
    StreamBuffers streams{kFramesInFlight};
    TextureCache textures;
    MeshCache meshCache;
    DrawList list{meshCache};
    StaticBatcher batcher{textures, counters};
    RigidGroups groups{textures, counters};
    InstanceQueue queue{streams, counters};
    ShadowPass shadows{queue, counters};
    MeshPass meshPass{queue, textures, counters, rt.log()};
    QuadBatch quads{streams, counters};
    SpritePass spritePass{quads, textures, counters};
    ScreenPass screenPass{quads, textures, counters};
    SceneTarget sceneTarget;
    PassYardstick yardstick;
    FragmentCounter fragments;
    float renderScale = 1.f;
    // No usual camera matrix is all zeros, so the first frame counts as a moved view.
    glm::mat4 lastViewProj{0.f};
    std::array<GLsync, kFramesInFlight> fences{};
    size_t fenceSlot = 0;
    uint64_t frame = 0;

    explicit Impl(Runtime& r) : rt(r), textures(r) {}

    ~Impl() {
        for (GLsync f : fences)
            if (f) glDeleteSync(f);
    }

    // Waits for the frame that last used this slot, kFramesInFlight frames ago.
    void waitForSlot() {
        // With two slots, the third frame waits for the fence the first one left. An empty slot
        // means there is nothing to wait for.
        GLsync& f = fences[fenceSlot];
        if (!f) return;
        gl::waitFence(f);
        glDeleteSync(f);
        f = nullptr;
    }

    void fenceFrame() {
        // waitForSlot has emptied this slot by now; overwriting a live fence would leak it.
        fences[fenceSlot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        fenceSlot = (fenceSlot + 1) % kFramesInFlight;
    }

    bool init(std::string& error) {
        // The chain stops at the first part that fails, whose message is then in error.
        if (!meshPass.init(error) || !shadows.init(rt.log(), error) || !quads.init(rt.log(), error) ||
            !sceneTarget.init(error) || !yardstick.init(error))
            return false;
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        rt.log().info(std::string("renderer: ") + (name ? name : "unknown") + ", " + std::to_string(samples) +
                      " samples");
        return true;
    }

    void clearScene() {
        batcher.clear();
        groups.clear();
        shadows.invalidate();
        meshCache.clear();
        textures.clear();
    }

    void beginFrame() {
        ++frame;
        streams.newFrame();
        // This also sets viewMoved back to true, so a frame in which the first camera draws
        // nothing reports a moved view.
        counters = {};
        auto t0 = Clock::now();
        list.gather(rt, frame);
        counters.addOwn(t0);
        // Both read the list, so they must follow gather.
        batcher.update(list, frame);
        groups.update(list, frame);
    }

    // Whether the first camera clears the whole screen, so that nothing under it shows.
    bool firstClearsAll() const {
        const auto& cams = list.cameras;
        return !cams.empty() && cams.front()->clearFlags == ClearFlags::Color &&
               cams.front()->rect == glm::vec4(0.f, 0.f, 1.f, 1.f);
    }

    // Black where no camera clears (the letterbox's bars too); skipped when
    // the first camera clears the whole window anyway.
    void clearScreen(const Letterbox& box) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, GLsizei(box.window.x), GLsizei(box.window.y));
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys the scissor box and the depth mask, so both are reset first. They are set
        // before the early return, so that they hold either way.
        glDepthMask(GL_TRUE);
        if (!box.bars() && firstClearsAll()) return;
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Shadows follow the first perspective camera's view.
    const Camera* shadowView() const {
        for (const Camera* c : list.cameras)
            if (!c->orthographic) return c;
        return nullptr;
    }

    void clearViewport(const Camera& cam, glm::vec4 px) {
        // The viewport does not limit glClear; the scissor box keeps this camera from wiping its
        // neighbours. Clear flags other than the two below leave the pixels and depth as they are.
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(px.x), GLint(px.y), GLsizei(px.z), GLsizei(px.w));
        glDepthMask(GL_TRUE);
        if (cam.clearFlags == ClearFlags::Color) {
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == ClearFlags::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void drawCamera(const Camera& cam, glm::vec2 origin, float scale) {
        // Size and corner are scaled and rounded before the origin is added: a width of 1001 at
        // scale 0.75 becomes 751 pixels.
        glm::vec4 px = glm::round(cam.pixelRect() * scale) + glm::vec4(origin, 0.f, 0.f);
        if (px.z < 1.f || px.w < 1.f) return;
        glViewport(GLint(px.x), GLint(px.y), GLsizei(px.z), GLsizei(px.w));
        clearViewport(cam, px);
        // A camera riding a body moves with it between physics steps.
        glm::mat4 view = cam.viewMatrix();
        // A camera moved by M has the view matrix times the inverse of M, hence the inverse on the
        // right.
        if (const glm::mat4* offset = rt.drawPoses().offsetOf(cam.transform())) view = view * glm::inverse(*offset);
        glm::mat4 vp = cam.projectionMatrix() * view;
        if (&cam == list.cameras.front()) {
            // The comparison is exact, so any change of position, rotation or projection counts.
            counters.stats.viewMoved = vp != lastViewProj;
            lastViewProj = vp;
        }
        meshPass.draw(cam, vp, list, batcher, groups, shadows);
        spritePass.draw(cam, vp, list);
    }

    static void screenViewport(const Letterbox& box) {
        glViewport(GLint(box.origin.x), GLint(box.origin.y), GLsizei(box.size.x), GLsizei(box.size.y));
    }

    // The leading perspective cameras (the 3D view) draw at the render scale into the scene
    // target, which is then stretched over the screen; the cameras after them (the HUD's) at
    // full size.
    void drawCameras(const Letterbox& box) {
        const auto& cams = list.cameras;
        // Counting stops at the first orthographic camera: a perspective one after it is drawn at
        // full size.
        size_t views = 0;
        while (views < cams.size() && !cams[views]->orthographic) ++views;
        // When begin returns false, the 3D view goes straight to the screen at full scale.
        const bool scaled = views > 0 && sceneTarget.begin(box.size, renderScale);
        // clearScreen cleared the window, not this target, which could otherwise show old pixels
        // where no camera clears.
        if (scaled && !firstClearsAll()) {
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        const float scale = scaled ? renderScale : 1.f;
        const glm::vec2 origin = scaled ? glm::vec2(0.f) : box.origin;
        const glm::vec2 pixels = viewPixels(box.size, scale);
        // A 1280 by 720 view at scale 0.5 adds 640 * 360 = 230400 pixels. The count closes before
        // the stretch and the HUD, so neither is in it.
        fragments.begin(uint64_t(pixels.x) * uint64_t(pixels.y));
        for (size_t i = 0; i < views; ++i) drawCamera(*cams[i], origin, scale);
        fragments.end();
        // The stretched picture must land before the remaining cameras draw, or it would cover
        // them.
        if (scaled) sceneTarget.resolve(box.origin);
        for (size_t i = views; i < cams.size(); ++i) drawCamera(*cams[i], box.origin, 1.f);
    }

    static glm::vec2 viewPixels(glm::vec2 screen, float scale) {
        // At least one pixel a side, so that a tiny window never gives an empty size.
        return glm::max(glm::round(screen * scale), glm::vec2(1.f));
    }

    void renderFrame() {
        beginFrame();
        const Letterbox& box = rt.service<Device>().letterbox();
        // Shadows come before clearScreen, which binds the window's framebuffer for what follows.
        shadows.render(shadowView(), list, batcher, groups);
        clearScreen(box);
        drawCameras(box);
        // Each camera leaves its own viewport behind; the UI needs the whole letterbox.
        screenViewport(box);
        screenPass.drawUi(list, box.size);
        if (frame % 60 == 0) meshCache.sweep(frame);
    }
};

Renderer::Renderer(Runtime& runtime, std::function<void()> swap) : runtime_(runtime), swap_(std::move(swap)) {
    auto impl = std::make_unique<Impl>(runtime);
    std::string error;
    if (!impl->init(error)) {
        runtime.log().error("renderer: " + error);
        return;
    }
    // Impl is kept only if init succeeded. Otherwise impl_ stays null, and the methods that would
    // reach GL return early.
    impl_ = std::move(impl);
    impl_->renderScale = renderScale_;
}

Renderer::~Renderer() = default;

void Renderer::setShadowMapSize(int size) {
    if (impl_) impl_->shadows.resize(runtime_.log(), std::clamp(size, 256, 4096));
}

void Renderer::setRenderScale(float scale) {
    // The clamped value is kept here as well as in Impl, so renderScale() answers even without
    // one.
    renderScale_ = std::clamp(scale, 0.25f, 1.f);
    if (impl_) impl_->renderScale = renderScale_;
}

void Renderer::render(Runtime&) {
    if (!impl_ || !drawing_) return;
    // Waiting before the clock starts keeps the wait out of the CPU time.
    impl_->waitForSlot();
    auto t0 = Clock::now();
    impl_->renderFrame();
    stats_ = impl_->counters.stats;
    stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void Renderer::present(Runtime& rt) {
    if (!impl_ || !drawing_) return;
    auto t0 = Clock::now();
    const Letterbox& box = rt.service<Device>().letterbox();
    std::vector<ScreenDrawCommand> cmds;
    if (auto* sd = rt.findService<ScreenDraw>()) cmds = sd->sorted();
    if (overlay_) {
        char text[96];
        // The time here is render's share alone, as present adds its own further down. A delta of
        // 0.0167 s shows as 16.70 ms.
        std::snprintf(text, sizeof text, "%.2f ms  %d draws  cpu %.2f ms", double(rt.time().unscaledDeltaTime) * 1e3,
                      stats_.drawCalls, stats_.cpuMilliseconds);
        ScreenDrawCommand c;
        c.kind = ScreenDrawCommand::Text;
        c.texture = text;
        c.rect = {8.f, 8.f, 600.f, 24.f};
        c.fontSize = 18;
        c.tint = {1.f, 1.f, 0.3f, 1.f};
        cmds.push_back(c);
    }
    Impl::screenViewport(box);
    impl_->screenPass.drawCommands(cmds, box.size);
    // Copied again because the screen commands have added draw calls since render took its copy.
    stats_.drawCalls = impl_->counters.stats.drawCalls;
    stats_.ownMilliseconds = impl_->counters.ownNs / 1e6;
    stats_.cpuMilliseconds += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // The read comes before the swap, after which the back buffer's content is undefined. It also
    // comes after the CPU time is taken, so a screenshot does not inflate it.
    if (keepFrames_ || !pendingShot_.empty()) {
        Image img;
        img.width = int(box.window.x);
        img.height = int(box.window.y);
        img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        // GL returns the bottom row first; the picture is kept top row first.
        img.flipRows();
        // Blending leaves varied alpha in the framebuffer, which would make parts of the PNG
        // see-through.
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        if (!pendingShot_.empty()) {
            if (img.savePng(pendingShot_)) rt.log().info("screenshot written: " + pendingShot_);
            else rt.log().error("screenshot not written: " + pendingShot_);
            pendingShot_.clear();
        }
        // The move empties img, so it has to follow the saving.
        if (keepFrames_) lastFrame_ = std::move(img);
    }
    if (swap_) swap_();
    // The fence follows the frame's last commands, so its signal means that the whole frame is
    // done.
    impl_->fenceFrame();
}

void Renderer::sceneUnloading(Runtime&) {
    if (!impl_) return;
    impl_->clearScene();
}

void Renderer::shutdown(Runtime&) {
    // Destroying Impl deletes its GL objects, so the context must still be current.
    impl_.reset();
}

void Renderer::countFragments(bool on) {
    if (impl_) impl_->fragments.setOn(on);
}

FragmentCount Renderer::fragmentCount() const {
    if (!impl_ || !impl_->fragments.on()) return {};
    return {impl_->fragments.fragments(), impl_->fragments.pixels()};
}

double Renderer::measureTrivialPass() {
    if (!impl_) return 0.0;
    // The yardstick draws into whatever is bound, so the window is bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return impl_->yardstick.measure(
        glm::ivec2(Impl::viewPixels(runtime_.service<Device>().letterbox().size, renderScale_)));
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    // Stays false until a frame has been presented with keepFrames on.
    if (lastFrame_.empty()) return false;
    rgba = lastFrame_.rgba;
    width = lastFrame_.width;
    height = lastFrame_.height;
    return true;
}

} // namespace eng

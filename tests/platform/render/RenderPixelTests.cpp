#include "support/TempDir.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/FragmentCounter.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/ScreenTexture.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Draws a red square turned 45 degrees about its centre, and a small green
// square over its middle at a lower depth (called first, drawn last).
struct RenderTestRotatedQuad : eng::Behaviour {
    void onScreenDraw() override {
        eng::ScreenDraw::texture(runtime(), "", {1080.f, 540.f, 40.f, 40.f}, 0.f, {}, -1.f, {0, 1, 0, 1});
        eng::ScreenDraw::texture(runtime(), "", {1000.f, 460.f, 200.f, 200.f}, 45.f, {1100.f, 560.f}, 2.f,
                                 {1, 0, 0, 1});
    }
    static void describe(eng::TypeBuilder<RenderTestRotatedQuad>&) {}
};
ENG_REGISTER_COMPONENT(RenderTestRotatedQuad, "RenderTestRotatedQuad");

struct Rgb {
    float r, g, b;
    float luminance() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class RenderPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        std::string error;
        eng::WindowOptions o;
        o.vsync = false;
        window = eng::Window::open(o, error).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no OpenGL context on this machine";
        // A picture whose left half is red and right half blue, to see where and which way round it lands.
        namespace fs = std::filesystem;
        fs::create_directories(assets / "renderTest");
        eng::Image halves;
        halves.width = 64;
        halves.height = 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t px[4] = {uint8_t(x < 32 ? 255 : 0), 0, uint8_t(x < 32 ? 0 : 255), 255};
                halves.rgba.insert(halves.rgba.end(), px, px + 4);
            }
        ASSERT_TRUE(halves.savePng((assets / "renderTest/Halves.png").string()));
        eng::RuntimeConfig config;
        config.assetDirs = {assets.string(), TRUNDLO_TEST_FIXTURES, TRUNDLO_ASSET_DIR};
        config.echoLog = false;
        rt = std::make_unique<eng::Runtime>(config);
        glm::ivec2 size = window->drawableSize();
        rt->service<eng::Device>().setScreenSize(glm::vec2(size));
        rt->service<eng::ScreenDraw>();
        renderer = &rt->addService(std::make_unique<eng::Renderer>(*rt, [] { window->swap(); }));
        renderer->keepFrames(true);
        ASSERT_TRUE(rt->loadNow("RenderFixture"));
        rt->createObject("drawer").addComponent<RenderTestRotatedQuad>();
        frame();
    }
    void TearDown() override {
        if (rt) rt->shutdown();
        rt.reset();
    }

    void frame() {
        rt->frame(1.f / 60.f);
        ASSERT_TRUE(renderer->readPixels(pixels, width, height));
    }
    // Pixel at bottom-left coordinates.
    Rgb at(glm::vec2 p) const {
        int x = int(p.x), y = height - 1 - int(p.y);
        EXPECT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << p.x << "," << p.y;
        x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
        const uint8_t* q = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {q[0] / 255.f, q[1] / 255.f, q[2] / 255.f};
    }
    Rgb atTopLeft(float x, float y) const { return at({x, float(height - 1) - y}); }
    Rgb atWorld(glm::vec3 w) const { return at(glm::vec2(camera()->worldToScreenPoint(w))); }
    eng::Camera* camera() const { return eng::Camera::main(*rt); }

    static eng::Window* window;
    testing_support::TempDir tmp;
    std::filesystem::path assets{tmp.path()};
    std::unique_ptr<eng::Runtime> rt;
    eng::Renderer* renderer = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
eng::Window* RenderPixels::window = nullptr;

bool isRed(Rgb c) {
    return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
}

TEST_F(RenderPixels, SpriteIsDrawnAtItsPlaceTheRightWayRound) {
    // The sign is 2 x 1 units (64 x 32 pixels at 32 per unit), centred on (3.5, 3, 0).
    Rgb left = atWorld({3.5f - 0.5f, 3.f, 0.f}), right = atWorld({3.5f + 0.5f, 3.f, 0.f});
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_LT(right.r, 0.1f);
    // Just outside it is sky.
    Rgb outside = atWorld({3.5f + 1.3f, 3.f, 0.f});
    EXPECT_LT(outside.r, 0.7f);
    EXPECT_LT(std::abs(outside.b - 0.85f), 0.1f);
}

TEST_F(RenderPixels, MissingPictureIsAVisiblePlaceholderLoggedOnce) {
    int magenta = 0;
    glm::vec2 c = glm::vec2(camera()->worldToScreenPoint({-3.5f, 3.f, 0.f}));
    for (int dy = -20; dy <= 20; dy += 4)
        for (int dx = -20; dx <= 20; dx += 4) {
            Rgb p = at(c + glm::vec2(dx, dy));
            magenta += p.r > 0.9f && p.g < 0.1f && p.b > 0.9f;
        }
    EXPECT_GT(magenta, 20);
    frame();
    int reports = 0;
    for (const auto& line : rt->log().recent())
        reports += line.text.find("renderTest/NoSuchPicture") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(RenderPixels, RotatedTextureIsRotatedAndLowerDepthDrawsOnTop) {
    EXPECT_TRUE(isRed(atTopLeft(1100.f, 510.f)));  // inside the turned square
    EXPECT_TRUE(isRed(atTopLeft(1225.f, 560.f)));  // its corner reaches past the unturned edge at 1200
    EXPECT_FALSE(isRed(atTopLeft(1010.f, 470.f))); // the unturned corners stay empty
    EXPECT_FALSE(isRed(atTopLeft(1190.f, 650.f)));
    Rgb middle = atTopLeft(1100.f, 560.f);
    EXPECT_GT(middle.g, 0.9f);
    EXPECT_LT(middle.r, 0.1f);
}

TEST_F(RenderPixels, ScreenTextIsPresentInItsRectangle) {
    // "Trundlo 12 秒" in yellow, anchored at the top centre: x 340..940, 10..90 pixels from the top.
    int inside = 0, outside = 0;
    auto yellow = [](Rgb c) { return c.r > 0.8f && c.g > 0.7f && c.b < 0.4f; };
    for (int y = 0; y < 160; y += 2)
        for (int x = 200; x < 1080; x += 2) {
            bool in = x >= 340 && x < 940 && y >= 10 && y < 90;
            if (yellow(atTopLeft(float(x), float(y)))) ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // The Chinese character is drawn too: yellow in the right-hand part of the text.
    int right = 0;
    for (int y = 10; y < 90; ++y)
        for (int x = 720; x < 940; ++x) right += yellow(atTopLeft(float(x), float(y)));
    EXPECT_GT(right, 100);
}

TEST_F(RenderPixels, LitBoxIsDarkerOnTheSideAwayFromTheSunAndCastsAShadow) {
    // The box is turned 45 degrees: its two faces towards the camera are left and right.
    Rgb away = atWorld({-0.6f, 1.f, -0.8f}), toward = atWorld({0.6f, 1.f, -0.8f});
    EXPECT_LT(away.luminance(), toward.luminance() * 0.7f);
    // The sun shines towards -x: ground beside the box on that side lies in its shadow.
    Rgb shadowed = atWorld({-1.5f, 0.f, 0.5f}), open = atWorld({-4.f, 0.f, -3.f});
    EXPECT_LT(shadowed.luminance(), open.luminance() * 0.8f);
    EXPECT_GT(open.g, open.r); // and it is the green ground
}

// Dusk over the fixture: the sun all but out, so that only the lights below show.
struct LightCase {
    const char* kind;
    glm::vec3 at;
    glm::vec3 rotation;
    float range, spotAngle;
};

eng::Light& addLight(eng::Runtime& rt, const LightCase& c) {
    auto& o = rt.createObject(std::string(c.kind) + " light");
    o.transform().setPosition(c.at);
    o.transform().setEulerAngles(c.rotation);
    auto* l = o.addComponent<eng::Light>();
    l->kind = c.kind;
    l->range = c.range;
    l->spotAngle = c.spotAngle;
    l->intensity = 3.f;
    return *l;
}

void dusk(eng::Runtime& rt) {
    auto* sun = rt.find("Sun")->getComponent<eng::Light>();
    sun->intensity = 0.f;
    sun->ambient = glm::vec3(0.08f);
}

TEST_F(RenderPixels, SpotAndPointLightsLightTheGroundWithinTheirReach) {
    dusk(*rt);
    frame();
    const Rgb darkUnder = atWorld({-3.f, 0.f, -2.f}), darkBeside = atWorld({-0.8f, 0.f, -2.f});
    // A spot light 3 m up looks straight down with a 60 degree cone: a pool of 1.7 m radius.
    addLight(*rt, {"spot", {-3.f, 3.f, -2.f}, {90.f, 0.f, 0.f}, 6.f, 60.f});
    // A point light half a metre above the ground, reaching 1.5 m.
    addLight(*rt, {"point", {2.5f, 0.5f, -2.f}, {}, 1.5f, 0.f});
    frame();
    const Rgb under = atWorld({-3.f, 0.f, -2.f}), beside = atWorld({-0.8f, 0.f, -2.f});
    EXPECT_GT(under.luminance(), darkUnder.luminance() + 0.3f) << "the spot lit nothing below it";
    EXPECT_NEAR(beside.luminance(), darkBeside.luminance(), 0.02f) << "the spot lit outside its cone";
    EXPECT_GT(under.g, under.b) << "the ground keeps its colour";
    EXPECT_GT(atWorld({2.5f, 0.f, -2.f}).luminance(), darkUnder.luminance() + 0.3f) << "the point light lit nothing";
    EXPECT_NEAR(atWorld({0.7f, 0.f, -2.f}).luminance(), darkBeside.luminance(), 0.02f) << "lit beyond its range";
}

// At a lower render scale the 3D view is drawn smaller and stretched: the same picture,
// softer. The screen's UI is drawn afterwards at full size, pixel for pixel as before.
TEST_F(RenderPixels, ALowerRenderScaleKeepsTheSceneAndLeavesTheUiSharp) {
    auto textPixels = [this] {
        std::vector<uint8_t> rows;
        for (int y = 10; y < 90; ++y) {
            const uint8_t* row = &pixels[(size_t(y) * size_t(width) + 340) * 4];
            rows.insert(rows.end(), row, row + 600 * 4);
        }
        return rows;
    };
    const std::vector<uint8_t> fullSize = textPixels();
    renderer->setRenderScale(0.5f);
    frame();
    EXPECT_EQ(renderer->renderScale(), 0.5f);
    Rgb away = atWorld({-0.6f, 1.f, -0.8f}), toward = atWorld({0.6f, 1.f, -0.8f});
    EXPECT_LT(away.luminance(), toward.luminance() * 0.7f);
    Rgb shadowed = atWorld({-1.5f, 0.f, 0.5f}), open = atWorld({-4.f, 0.f, -3.f});
    EXPECT_LT(shadowed.luminance(), open.luminance() * 0.8f);
    EXPECT_GT(open.g, open.r);
    int yellowUnchanged = 0, yellow = 0;
    const std::vector<uint8_t> scaled = textPixels();
    for (size_t i = 0; i < scaled.size(); i += 4) {
        bool isYellow = fullSize[i] > 204 && fullSize[i + 1] > 178 && fullSize[i + 2] < 102;
        yellow += isYellow;
        yellowUnchanged += isYellow && std::equal(&scaled[i], &scaled[i] + 3, &fullSize[i]);
    }
    EXPECT_GT(yellow, 1000);
    EXPECT_EQ(yellowUnchanged, yellow) << "the text went soft with the 3D view";
    renderer->setRenderScale(1.f);
    frame();
    EXPECT_EQ(textPixels(), fullSize);
}

TEST_F(RenderPixels, ChangedMeshVerticesAreUploadedAgain) {
    auto mesh = rt->find("Box")->getComponent<eng::MeshHolder>()->mesh();
    Rgb before = atWorld({0.6f, 1.f, -0.8f});
    mesh->colors.assign(mesh->positions.size(), glm::vec4(1.f, 0.f, 0.f, 1.f));
    mesh->touch();
    frame();
    Rgb after = atWorld({0.6f, 1.f, -0.8f});
    EXPECT_GT(after.r, 0.5f);
    EXPECT_LT(after.g, before.g * 0.3f);
}

// Geometry that keeps still is merged into batches; once it moves or changes
// colour it must show where and how it is now, not where it was merged.
TEST_F(RenderPixels, StillGeometryThatMovesAgainIsDrawnWhereItIs) {
    // Merged on the first frame: nothing is left to merge later (once the fixture's
    // screen drawer, made after the first frame, has started).
    frame();
    int firstFrameDraws = renderer->stats().drawCalls;
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(renderer->stats().drawCalls, firstFrameDraws);
    // Merged geometry still casts its shadow.
    EXPECT_LT(atWorld({-1.5f, 0.f, 0.5f}).luminance(), atWorld({-4.f, 0.f, -3.f}).luminance() * 0.8f);
    auto& ball = rt->find("Ball")->transform();
    glm::vec3 old = ball.position(), moved = old + glm::vec3(0.f, 1.6f, 0.f);
    Rgb before = atWorld(old);
    EXPECT_GT(before.r, before.g * 2.f);
    ball.setPosition(moved);
    frame();
    Rgb atOld = atWorld(old), atNew = atWorld(moved);
    EXPECT_GT(atOld.g, atOld.r); // ground again
    EXPECT_GT(atNew.r, atNew.g * 2.f);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_GT(atWorld(moved).r, atWorld(moved).g * 2.f);
    rt->find("Box")->getComponent<eng::MeshRenderer>()->material.color = {0.f, 0.f, 1.f, 1.f};
    frame();
    Rgb box = atWorld({0.6f, 1.f, -0.8f});
    EXPECT_GT(box.b, box.r * 2.f);
}

bool isMagenta(Rgb c) {
    return c.r > 0.9f && c.g < 0.1f && c.b > 0.9f;
}

// A flat magenta box of its own size (so of its own mesh).
eng::SceneObject& magentaBox(eng::Runtime& rt, glm::vec3 at, float size) {
    eng::SceneObject& o = rt.createObject("Magenta");
    o.transform().setPosition(at);
    o.addComponent<eng::MeshHolder>()->recipe = {{"shape", "box"}, {"size", {size, size, size}}};
    auto* r = o.addComponent<eng::MeshRenderer>();
    r->material.color = {1.f, 0.f, 1.f, 1.f};
    r->material.unlit = true;
    return o;
}

// Still meshes spread from near to far over many cells, some at the edges of the view: merged,
// they cost a few calls, and every one of them is still drawn.
TEST_F(RenderPixels, StillMeshesOverManyCellsAreAllDrawnInAFewCalls) {
    for (const char* name : {"Ground", "Road", "Box", "Wheel", "Ramp", "Ball", "Sign", "Missing Sign", "Label"})
        rt->find(name)->setActive(false);
    for (int i = 0; i < 5; ++i) frame();
    const int sceneDraws = renderer->stats().drawCalls;
    std::vector<glm::vec2> spots;
    // Clear of the fixture's screen panel and turned square.
    for (float x : {24.f, 260.f, 520.f, 760.f, 940.f, 1256.f})
        for (float y : {100.f, 250.f, 400.f, 560.f}) spots.push_back({x, y});
    for (size_t i = 0; i < spots.size(); ++i) {
        const float depth = 12.f + float(i) * 17.f; // 12 to 403 m
        magentaBox(*rt, camera()->screenToWorldPoint({spots[i].x, spots[i].y, depth}), depth * 0.02f);
    }
    // Far boxes, each alone in its cell, whose middles lie just off the screen.
    const float width = float(this->width), height = float(this->height);
    const glm::vec3 edges[] = {
        {-10.f, 300.f, 450.f}, {width + 10.f, 300.f, 500.f}, {640.f, -10.f, 550.f}, {400.f, height + 10.f, 600.f}};
    const glm::vec2 edgeSpots[] = {{2.f, 300.f}, {width - 3.f, 300.f}, {640.f, 2.f}, {400.f, height - 3.f}};
    for (glm::vec3 e : edges) magentaBox(*rt, camera()->screenToWorldPoint(e), e.z * 0.06f);
    frame();
    EXPECT_LE(renderer->stats().drawCalls, sceneDraws + 8) << "for " << spots.size() + 4 << " meshes";
    for (glm::vec2 p : spots) EXPECT_TRUE(isMagenta(at(p))) << p.x << ", " << p.y;
    for (glm::vec2 p : edgeSpots) EXPECT_TRUE(isMagenta(at(p))) << "at the edge " << p.x << ", " << p.y;
}

// Towards the far clip the lit world fades into the sky's colour, so that nothing is seen cut
// off there; near the camera it keeps its own colours, and views over another one never fade.
TEST_F(RenderPixels, FarMeshesFadeIntoTheSkyAndNearOnesKeepTheirColour) {
    for (const char* name : {"Ground", "Road", "Box", "Wheel", "Ramp", "Ball", "Sign", "Missing Sign", "Label"})
        rt->find(name)->setActive(false);
    camera()->farClip = 400.f;
    const glm::vec3 sky = glm::vec3(camera()->backgroundColor);
    const glm::vec2 nearSpot{300.f, 560.f}, farSpot{820.f, 600.f}, midSpot{640.f, 200.f};
    magentaBox(*rt, camera()->screenToWorldPoint({nearSpot.x, nearSpot.y, 20.f}), 2.f);
    // Lit, its front face at 95.5 % of the far clip: past the fog's end, yet drawn.
    magentaBox(*rt, camera()->screenToWorldPoint({farSpot.x, farSpot.y, 392.f}), 20.f)
        .getComponent<eng::MeshRenderer>()
        ->material.unlit = false;
    // Its front face half way into the fog, from 70 % to 95 % of the far clip.
    magentaBox(*rt, camera()->screenToWorldPoint({midSpot.x, midSpot.y, 335.f}), 10.f);
    frame();
    EXPECT_TRUE(isMagenta(at(nearSpot)));
    const Rgb far = at(farSpot), mid = at(midSpot);
    EXPECT_NEAR(far.r, sky.r, 0.02f);
    EXPECT_NEAR(far.g, sky.g, 0.02f);
    EXPECT_NEAR(far.b, sky.b, 0.02f);
    EXPECT_NEAR(mid.r, (1.f + sky.r) / 2.f, 0.04f);
    EXPECT_NEAR(mid.g, sky.g / 2.f, 0.04f);
    // A view drawn over another one keeps its colours all the way out.
    camera()->clearFlags = eng::ClearFlags::DepthOnly;
    frame();
    EXPECT_TRUE(isMagenta(at(midSpot)));
}

// Parts that keep their place on a moving object are drawn as one, where the object is now.
TEST_F(RenderPixels, PartsRidingAMovingObjectDrawAsOneWhereItIs) {
    for (int i = 0; i < 5; ++i) frame();
    const int sceneDraws = renderer->stats().drawCalls;
    eng::SceneObject& cart = rt->createObject("Cart");
    cart.transform().setPosition({-2.f, 1.5f, -3.f});
    std::vector<eng::SceneObject*> parts;
    for (int i = 0; i < 6; ++i) {
        eng::SceneObject& part = magentaBox(*rt, {0.f, 0.f, 0.f}, 0.2f + 0.02f * float(i));
        part.transform().setParent(&cart.transform(), false);
        part.transform().setLocalPosition({0.5f * float(i), 0.f, 0.f});
        parts.push_back(&part);
    }
    for (int i = 0; i < 12; ++i) {
        cart.transform().setPosition(cart.transform().position() + glm::vec3(0.02f, 0.f, 0.f));
        frame();
    }
    // One draw in the view and one in the shadow map, for six parts.
    EXPECT_LE(renderer->stats().drawCalls, sceneDraws + 2);
    for (auto* part : parts) EXPECT_TRUE(isMagenta(atWorld(part->transform().position())));
}

// A part that moves on its own against its object (a body leaning on its springs) carries
// the parts beneath it as one group, drawn where it leans.
TEST_F(RenderPixels, PartsBeneathAPartThatMovesOnItsOwnDrawAsOne) {
    for (int i = 0; i < 5; ++i) frame();
    const int sceneDraws = renderer->stats().drawCalls;
    eng::SceneObject& cart = rt->createObject("Cart");
    cart.transform().setPosition({-2.f, 1.5f, -3.f});
    eng::SceneObject& body = rt->createObject("Body");
    body.transform().setParent(&cart.transform(), false);
    body.transform().setMovesOnItsOwn(true);
    std::vector<eng::SceneObject*> parts;
    for (int i = 0; i < 6; ++i) {
        eng::SceneObject& part = magentaBox(*rt, {0.f, 0.f, 0.f}, 0.2f + 0.02f * float(i));
        part.transform().setParent(&body.transform(), false);
        part.transform().setLocalPosition({0.5f * float(i), 0.f, 0.f});
        parts.push_back(&part);
    }
    for (int i = 0; i < 12; ++i) {
        cart.transform().setPosition(cart.transform().position() + glm::vec3(0.02f, 0.f, 0.f));
        body.transform().setLocalRotation(glm::angleAxis(glm::radians(0.3f * float(i)), glm::vec3(0.f, 0.f, 1.f)));
        frame();
    }
    EXPECT_LE(renderer->stats().drawCalls, sceneDraws + 2) << "one draw in the view and one in the shadow map";
    for (auto* part : parts) EXPECT_TRUE(isMagenta(atWorld(part->transform().position())));
}

// Pictures of the screen's UI from several files share one texture: they draw in one call,
// each its own colour up to its edges, with nothing of its neighbours bleeding in.
TEST_F(RenderPixels, ScreenPicturesFromManyFilesDrawInOneCallEachUpToItsEdges) {
    for (int i = 0; i < 5; ++i) frame();
    const int before = renderer->stats().drawCalls;
    const glm::vec3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    std::vector<glm::vec4> rects;
    for (int i = 0; i < 6; ++i) {
        eng::Image img;
        img.width = 24 + 8 * i, img.height = 40;
        for (int k = 0; k < img.width * img.height; ++k)
            for (float c : {colours[i].r, colours[i].g, colours[i].b, 1.f}) img.rgba.push_back(uint8_t(c * 255));
        const std::string name = "renderTest/Solid" + std::to_string(i);
        ASSERT_TRUE(img.savePng((assets / (name + ".png")).string()));
        auto* t = rt->createObject(name).addComponent<eng::ScreenTexture>();
        t->texture = name;
        t->placement.anchor = {0.f, 0.f};
        t->placement.rect = {300.f + 90.f * float(i), 300.f, 80.f, 80.f};
        rects.push_back(t->placement.rect);
    }
    frame();
    EXPECT_EQ(renderer->stats().drawCalls, before);
    for (int i = 0; i < 6; ++i) {
        const glm::vec4 r = rects[size_t(i)];
        for (glm::vec2 p : {glm::vec2(r.x + 1.f, r.y + 1.f), glm::vec2(r.x + r.z - 2.f, r.y + r.w - 2.f),
                            glm::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f)}) {
            Rgb c = at(p);
            EXPECT_NEAR(c.r, colours[i].r, 0.02f) << i << " at " << p.x << ", " << p.y;
            EXPECT_NEAR(c.g, colours[i].g, 0.02f) << i << " at " << p.x << ", " << p.y;
            EXPECT_NEAR(c.b, colours[i].b, 0.02f) << i << " at " << p.x << ", " << p.y;
        }
    }
}

TEST_F(RenderPixels, FrameTimeOverlayShowsAtTheTopLeft) {
    auto yellowTopLeft = [&] {
        int n = 0;
        for (int y = 8; y < 32; ++y)
            for (int x = 8; x < 300; ++x) {
                Rgb c = atTopLeft(float(x), float(y));
                n += c.r > 0.8f && c.g > 0.8f && c.b < 0.5f;
            }
        return n;
    };
    EXPECT_EQ(yellowTopLeft(), 0);
    renderer->setOverlay(true);
    frame();
    EXPECT_GT(yellowTopLeft(), 50);
}

} // namespace

// A wide ground and a row of houses standing on it in front of the camera: what stands on
// something draws before it, so the houses hide the ground behind them before it is shaded
// and the view shades as many fragments with them as without them.
TEST_F(RenderPixels, WhatStandsOnTheGroundHidesItBeforeItIsShaded) {
    if (!eng::FragmentCounter::available()) GTEST_SKIP() << "this context cannot count samples";
    eng::SceneObject& ground = rt->createObject("Wide Ground");
    ground.transform().setPosition({0.f, -0.05f, 0.f});
    ground.addComponent<eng::MeshHolder>()->recipe = {{"shape", "plane"}, {"size", {600, 600}}};
    ground.addComponent<eng::MeshRenderer>()->material.color = {0.4f, 0.6f, 0.3f, 1.f};
    renderer->countFragments(true);
    // Drawn on their own at first, then merged with the still world.
    const auto perPixel = [&] {
        const eng::FragmentCount before = renderer->fragmentCount();
        for (int i = 0; i < 40; ++i) frame();
        const eng::FragmentCount after = renderer->fragmentCount();
        EXPECT_GT(after.pixels, before.pixels);
        return double(after.fragments - before.fragments) / double(std::max<uint64_t>(after.pixels - before.pixels, 1));
    };
    const double bare = perPixel();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 foot = camera()->screenToWorldPoint({80.f + 160.f * float(i), 300.f, 14.f + 3.f * float(i)});
        eng::SceneObject& house = rt->createObject("House");
        house.transform().setPosition({foot.x, 1.f, foot.z});
        house.addComponent<eng::MeshHolder>()->recipe = {{"shape", "box"}, {"size", {4, 2, 4}}};
        house.addComponent<eng::MeshRenderer>()->material.color = {0.8f, 0.7f, 0.6f, 1.f};
    }
    const double built = perPixel();
    EXPECT_GT(bare, 0.5);
    EXPECT_LT(built - bare, 0.03) << bare << " per pixel without the houses, " << built << " with them";
}

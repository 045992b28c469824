/*
 * Checks that a camera's screen and world mappings agree with each other and with the axis
 * convention. A CameraRig gives a test a runtime with a set screen size and one camera; the test
 * poses the camera, converts points or rays and compares the results with worked pixel positions
 * or with the point it began from. Screen points are in pixels from the bottom left with y up, and
 * their z is the depth in front of the camera. The last test loads cameras from scene text and
 * checks their fields and the choice of main camera.
 */
#include "support/TestRuntime.h"

#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>

namespace {

// Holds one camera on a screen of known size. The runtime owns the camera, so cam is valid only
// while the rig lives.
struct CameraRig {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    eng::Camera* cam = nullptr;
    explicit CameraRig(glm::vec2 screen = {1280.f, 720.f}) {
        rt->service<eng::Device>().setScreenSize(screen);
        cam = rt->createObject("cam").addComponent<eng::Camera>();
    }
};

// Takes away the part of the offset that runs along the ray and measures what is left. For a ray
// from the origin along +z, the point (3, 0, 5) leaves (3, 0, 0), so 3. The direction must have
// unit length.
float distanceToRay(const eng::Ray& r, glm::vec3 p) {
    glm::vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

// The HUD lives far from the level: a ray through a pixel must land on the
// world point drawn at that pixel, and run straight along the camera's view.
TEST(CameraRay, OrthographicHudRayHitsThePointUnderThePointer) {
    CameraRig rig;
    rig.cam->orthographic = true;
    rig.cam->orthographicSize = 5.f;
    rig.cam->transform().setPosition({1000.f, 1000.f, 0.f});
    // A button 2 right of and 1 below the centre, 10 in front.
    glm::vec3 button(1002.f, 999.f, 10.f);
    // orthographicSize is half the view's height, so 10 units fill 720 pixels. The pointer comes
    // to (640 + 144, 360 - 72) = (784, 288).
    float unitsPerPixel = 10.f / 720.f;
    glm::vec2 pointer(640.f + 2.f / unitsPerPixel, 360.f - 1.f / unitsPerPixel);
    eng::Ray ray = rig.cam->screenPointToRay(pointer);
    EXPECT_NEAR(glm::dot(ray.direction, glm::vec3(0, 0, 1)), 1.f, 1e-5f);
    // Follows the ray to the button's depth before comparing x and y, since its origin may lie at
    // another z.
    glm::vec3 hit = ray.at((button.z - ray.origin.z) / ray.direction.z);
    EXPECT_NEAR(hit.x, button.x, 1e-3f);
    EXPECT_NEAR(hit.y, button.y, 1e-3f);
    // And back: the button is drawn under the pointer.
    glm::vec3 s = rig.cam->worldToScreenPoint(button);
    EXPECT_NEAR(s.x, pointer.x, 1e-2f);
    EXPECT_NEAR(s.y, pointer.y, 1e-2f);
    EXPECT_NEAR(s.z, 10.f, 1e-4f);
}

TEST(CameraRay, ViewportRectShiftsTheScreenMapping) {
    CameraRig rig;
    rig.cam->orthographic = true;
    rig.cam->rect = {0.5f, 0.f, 0.5f, 1.f}; // the right half
    // The viewport's centre is at x = 960 and looks at the camera's position.
    eng::Ray ray = rig.cam->screenPointToRay({960.f, 360.f});
    EXPECT_NEAR(ray.origin.x, 0.f, 1e-4f);
    EXPECT_NEAR(ray.origin.y, 0.f, 1e-4f);
    // The way back must give pixels of the whole screen, not of the viewport: 640 for its left
    // edge plus half of its 640 width.
    EXPECT_NEAR(rig.cam->worldToScreenPoint({0, 0, 5}).x, 960.f, 1e-3f);
}

// A camera pose for the round trip; the angles are in degrees.
struct Pose {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
};

class PerspectiveRoundTrip : public ::testing::TestWithParam<Pose> {};

TEST_P(PerspectiveRoundTrip, ScreenAndWorldPointsMapBackAndForth) {
    CameraRig rig({1280.f, 720.f});
    const Pose& pose = GetParam();
    rig.cam->fieldOfView = pose.fov;
    rig.cam->transform().setPosition(pose.position);
    rig.cam->transform().setEulerAngles(pose.euler);
    // Two pixels at or near the screen's edges, the exact centre and two in between, so errors in
    // scale and in offset both show.
    const glm::vec2 pixels[] = {{0.f, 0.f}, {640.f, 360.f}, {1279.f, 10.f}, {200.f, 700.f}, {1000.f, 500.f}};
    for (glm::vec2 px : pixels)
        for (float depth : {0.5f, 7.f, 300.f}) {
            glm::vec3 world = rig.cam->screenToWorldPoint({px.x, px.y, depth});
            glm::vec3 back = rig.cam->worldToScreenPoint(world);
            EXPECT_NEAR(back.x, px.x, 0.05f);
            EXPECT_NEAR(back.y, px.y, 0.05f);
            // The tolerance grows with depth, 0.03 at 300, because float error grows with
            // distance.
            EXPECT_NEAR(back.z, depth, depth * 1e-4f);
            // The ray through the pixel is worked out separately from the point, so this ties the
            // two mappings together.
            EXPECT_LT(distanceToRay(rig.cam->screenPointToRay(px), world), depth * 1e-4f + 1e-4f);
        }
}

INSTANTIATE_TEST_SUITE_P(Poses, PerspectiveRoundTrip,
                         ::testing::Values(Pose{"atTheOrigin", {0, 0, 0}, {0, 0, 0}, 60.f},
                                           Pose{"pitchedAndTurned", {3, 4, -8}, {15, 30, 0}, 45.f},
                                           Pose{"wideAndRolled", {-20, 2, 5}, {-10, 200, 5}, 90.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// x right, y up, looking along +z: what is right of the camera is drawn right.
TEST(CameraRay, ScreenAxesFollowTheWorldConvention) {
    CameraRig rig;
    glm::vec3 centre = rig.cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640.f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.f, 1e-3f);
    EXPECT_GT(rig.cam->worldToScreenPoint({1, 0, 10}).x, 640.f);
    EXPECT_GT(rig.cam->worldToScreenPoint({0, 1, 10}).y, 360.f);
    // Points behind the camera are told by a negative depth; x and y alone would not show it.
    EXPECT_LT(rig.cam->worldToScreenPoint({0, 0, -10}).z, 0.f); // behind
    // Turned to face +x, world +z is on the left.
    rig.cam->transform().setEulerAngles({0, 90, 0});
    EXPECT_LT(rig.cam->worldToScreenPoint({10, 0, 1}).x, 640.f);
}

TEST(CameraScene, FieldsLoadAndMainCameraPrefersTheTag) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("cams.json", R"({"objects":[
        {"name":"hud","components":[{"type":"Camera","orthographic":true,"depth":5,"clearFlags":"depth",
                                      "cullingMask":["Hud","UI"]}]},
        {"name":"main","tag":"MainCamera","components":[{"type":"Camera","fieldOfView":40}]}]})"));
    auto* hud = rt->find("hud")->getComponent<eng::Camera>();
    EXPECT_EQ(hud->clearFlags, eng::ClearFlags::DepthOnly);
    EXPECT_TRUE(hud->seesLayer(eng::layers::Hud));
    EXPECT_FALSE(hud->seesLayer(eng::layers::Default));
    // The hud comes first in the scene, so taking the first camera found would give the wrong one;
    // the tag decides.
    EXPECT_EQ(eng::Camera::main(*rt), rt->find("main")->getComponent<eng::Camera>());
    // An unknown layer name in the mask must fail the load.
    EXPECT_FALSE(rt->loadFromText("bad.json", R"({"objects":[{"name":"c","components":[
        {"type":"Camera","cullingMask":["NoSuchLayer"]}]}]})"));
}

} // namespace

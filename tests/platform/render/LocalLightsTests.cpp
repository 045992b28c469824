#include "platform/render/LocalLights.h"

#include "platform/core/Runtime.h"
#include "platform/render/Light.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// A camera at the origin looking along +z: which of many lights light its view.
TEST(LocalLights, TheFewNearestOfThoseInViewAreChosen) {
    eng::Runtime rt;
    std::vector<const eng::Light*> lights;
    auto add = [&](glm::vec3 at, float range, const char* kind = "point") {
        auto& o = rt.createObject("light");
        o.transform().setPosition(at);
        auto* l = o.addComponent<eng::Light>();
        l->kind = kind;
        l->range = range;
        lights.push_back(l);
    };
    // Twelve lamps down the road, farthest first, 5 m apart.
    for (int i = 12; i >= 1; --i) add({i % 2 ? 3.f : -3.f, 5.f, float(i) * 5.f}, 6.f, "spot");
    add({0.f, 0.f, -4.f}, 2.f);   // behind the camera, out of its reach
    add({0.f, 0.f, 3.f}, 0.f);    // no reach at all
    add({200.f, 0.f, 20.f}, 5.f); // far off to the side
    add({0.f, 0.f, 58.f}, 40.f);  // far, but its reach comes near
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9.f, 0.3f, 500.f) * view;
    eng::LocalLights chosen;
    chosen.choose(lights, eng::frustumPlanes(vp), glm::vec3(0.f));
    // Nearest first by where their reach begins: the wide one 18 m out comes fifth.
    ASSERT_EQ(chosen.count(), eng::LocalLights::kMax);
    const float order[] = {5.f, 10.f, 15.f, 20.f, 58.f};
    static_assert(std::size(order) == eng::LocalLights::kMax);
    for (int i = 0; i < chosen.count(); ++i) EXPECT_FLOAT_EQ(chosen.position(i).z, order[i]) << i;
    // With nothing to light, nothing is chosen.
    chosen.choose({}, eng::frustumPlanes(vp), glm::vec3(0.f));
    EXPECT_EQ(chosen.count(), 0);
}

// A truck's two headlights, 1.6 m apart with a reach of 56 m, light as one between them;
// a lamp as near them is a light of its own.
TEST(LocalLights, LightsSideBySideWithOneReachAreMerged) {
    eng::Runtime rt;
    std::vector<const eng::Light*> lights;
    auto add = [&](glm::vec3 at, float range) {
        auto& o = rt.createObject("light");
        o.transform().setPosition(at);
        auto* l = o.addComponent<eng::Light>();
        l->kind = "spot";
        l->range = range;
        lights.push_back(l);
    };
    add({-0.8f, 1.f, 10.f}, 56.f);
    add({0.8f, 1.f, 10.f}, 56.f);
    add({0.f, 1.f, 10.5f}, 16.f);
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9.f, 0.3f, 500.f) * view;
    eng::LocalLights chosen;
    chosen.choose(lights, eng::frustumPlanes(vp), glm::vec3(0.f));
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_FLOAT_EQ(chosen.position(0).x, 0.f);
    EXPECT_FLOAT_EQ(chosen.position(0).z, 10.f);
    EXPECT_FLOAT_EQ(chosen.position(1).z, 10.5f);
}

} // namespace

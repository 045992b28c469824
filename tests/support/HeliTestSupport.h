#pragma once
#include "helicopter/AltitudeSensor.h"
#include "helicopter/HeliFlight.h"
#include "support/TestDriver.h"
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

namespace heli_test {

// One frame of the fixed step: exactly one physics step per frame.
constexpr float kStep = 0.02f;

// A helicopter scene played as a helicopter level (by default level 10,
// whose clock outlasts the longest flights of the tests), in the given input profile.
struct Flight {
    std::unique_ptr<eng::Runtime> rt;
    eng::SceneObject* heli = nullptr;

    explicit Flight(const std::string& scene = "HeliFlight", eng::InputProfile profile = eng::InputProfile::DesktopHost,
                    int level = 10) {
        rt = testing_support::makeTestRuntime();
        rt->service<eng::Input>().setProfile(profile);
        rt->service<eng::Device>().setScreenSize({1280.f, 720.f});
        rt->service<eng::Store>().set(key::Level, level);
        if (!scene.empty()) load(scene);
    }
    void load(const std::string& scene) {
        rt->loadNow(scene);
        heli = rt->find("Helicopter");
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    eng::Input& input() { return rt->service<eng::Input>(); }
    eng::RigidBody& body() { return *heli->getComponent<eng::RigidBody>(); }
    HeliFlight& flight() { return *heli->getComponent<HeliFlight>(); }
    long long steps() { return rt->service<eng::PhysicsWorld>().stepCount(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) rt->frame(kStep);
    }
    glm::vec3 position() { return heli->transform().position(); }
    // Lifts the helicopter clear of everything and hands it to the flight script alone.
    void airborne(float height = 60.f) {
        body().setKinematic(true);
        heli->transform().setPosition({0.f, height, 0.f});
    }
    // The input the controls would give; the test's pilot outranks them.
    void axes(float up, float leftright, float frwrdrev) {
        if (!pilot) pilot = std::make_unique<testing_support::TestPilot>(*rt, *heli);
        pilot->input = {.climb = up, .turn = leftright, .forward = frwrdrev};
    }
    const FlightInput& flightInput() { return testing_support::flightInputOf(*rt, *heli); }
    float height() { return AltitudeSensor::of(*heli)->height; }
    std::unique_ptr<testing_support::TestPilot> pilot; // goes before the runtime
};

} // namespace heli_test

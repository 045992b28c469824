/*
 * Instantiates the model prefabs by name in a test runtime and inspects the meshes they produce.
 * One test asks that each listed model has drawable geometry, the other that truck bodies bring no
 * wheels and keep within a fixed footprint.
 */
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

// Names are looked up under "models/", so a new model is covered only once it is listed here.
const char* const kModels[] = {"TruckBody1", "TruckBody2", "TruckBody3", "TruckBody4", "WheelVisual",
                               "TrafficCar", "Helicopter", "Load",       "Crate",      "Tree",
                               "House",      "Cone",       "Barrier",    "Lamp",       "Finish"};

TEST(ModelPrefabs, EveryModelLoadsAsLitMeshes) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t.json", R"({"objects":[]})"));
    for (const char* name : kModels) {
        eng::SceneObject* model = rt->instantiatePrefab(std::string("models/") + name);
        // If a prefab fails to load, the latest log line is shown as the likely reason.
        ASSERT_NE(model, nullptr) << name << ": " << rt->log().recent().back().text;
        auto holders = model->getComponentsInChildren<eng::MeshHolder>();
        EXPECT_GE(holders.size(), 2u) << name;
        for (auto* h : holders) {
            EXPECT_NE(h->object().getComponent<eng::MeshRenderer>(), nullptr) << name << "/" << h->object().name();
            EXPECT_FALSE(h->mesh()->positions.empty()) << name << "/" << h->object().name();
        }
    }
}

TEST(ModelPrefabs, TruckBodiesLeaveTheWheelsToTheTrucks) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t.json", R"({"objects":[]})"));
    for (int k = 1; k <= 4; ++k) {
        eng::SceneObject* body = rt->instantiatePrefab("models/TruckBody" + std::to_string(k));
        ASSERT_NE(body, nullptr);
        for (auto* h : body->getComponentsInChildren<eng::MeshHolder>()) {
            // A wheel in the body would appear in addition to the truck's own.
            EXPECT_NE(h->recipe.value("shape", ""), "wheel") << "TruckBody" << k << " has a wheel";
            // Every part stays inside the footprint of a truck on its wheels.
            for (const glm::vec3& p : h->mesh()->positions) {
                // Scales, rotates and then moves each vertex into world space, so parts nested
                // under turned or scaled parents are measured where they really end up.
                glm::vec3 w = h->transform().position() + h->transform().rotation() * (p * h->transform().lossyScale());
                EXPECT_LE(std::abs(w.x), 1.35f) << "TruckBody" << k << "/" << h->object().name();
                EXPECT_LE(std::abs(w.z), 3.4f) << "TruckBody" << k << "/" << h->object().name();
            }
        }
    }
}

} // namespace

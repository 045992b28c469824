// Costs of the effects and traffic of a level: four skidding wheels laying
// marks (against the same truck rolling without a skid), one deforming hit on
// a 5,000-vertex body with its collider rebuilt, and a frame of 40 traffic
// cars. Run with --benchmark_repetitions and read the medians.
#include "traffic/WaypointCar.h"
#include "vehicles/CarDamage.h"

#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshHolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.f / 60.f;

std::unique_ptr<eng::Runtime> makeRuntime() {
    eng::RuntimeConfig config;
    config.echoLog = false;
    config.assetDirs = {TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR};
    auto rt = std::make_unique<eng::Runtime>(config);
    eng::SceneObject& g = rt->createObject("Ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<eng::BoxCollider>()->setSize({4000, 1, 4000});
    return rt;
}

// The first truck sliding (or rolling straight) over flat ground.
void truckFrames(benchmark::State& state, float sideways) {
    auto rt = makeRuntime();
    eng::SceneObject* truck = rt->instantiatePrefab("Truck1");
    truck->transform().setPosition({0, 1, 0});
    auto* body = truck->getComponent<eng::RigidBody>();
    auto push = [&] {
        const eng::Transform& t = truck->transform();
        body->setVelocity(t.right() * sideways + t.forward() * 8.f + glm::vec3(0, body->velocity().y, 0));
        rt->frame(kFrame);
    };
    for (int i = 0; i < 60; ++i) rt->frame(kFrame);
    for (int i = 0; i < 130; ++i) push(); // about 480 live marks when skidding
    for (auto _ : state) push();
}

void BM_FourWheelsSkidding(benchmark::State& state) {
    truckFrames(state, 4.f);
}
void BM_FourWheelsRolling(benchmark::State& state) {
    truckFrames(state, 0.f);
}
BENCHMARK(BM_FourWheelsSkidding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourWheelsRolling)->Unit(benchmark::kMicrosecond);

void BM_DentFiveThousandVertices(benchmark::State& state) {
    auto rt = makeRuntime();
    eng::SceneObject& car = rt->createObject("Car");
    car.addComponent<eng::RigidBody>()->setKinematic(true);
    // 15 × 15 quads a face: 5,400 vertices.
    const nlohmann::json recipe = {{"shape", "box"}, {"size", {2, 1.4, 4.4}}, {"divisions", 15}};
    auto* holder = car.addComponent<eng::MeshHolder>();
    holder->recipe = recipe;
    auto* collider = car.addComponent<eng::MeshCollider>();
    collider->setConvex(true);
    auto* damage = car.addComponent<CarDamage>();
    damage->DeformMeshes.emplace_back(holder);
    damage->DeformColliders.emplace_back(collider);
    rt->frame(kFrame);
    eng::Collision hit;
    hit.relativeVelocity = {0, 0, -12};
    for (glm::vec3 p : {glm::vec3(0.5f, 0.2f, 2.2f), glm::vec3(-0.5f, 0.2f, 2.2f), glm::vec3(0.f, 0.6f, 2.2f),
                        glm::vec3(0.9f, 0.f, 2.0f)})
        hit.contacts.push_back({.point = p});
    auto& world = rt->service<eng::PhysicsWorld>();
    for (auto _ : state) {
        damage->onCollisionEnter(hit);
        world.sync(); // the rebuilt collider goes into the world
    }
    state.counters["vertices"] = double(holder->mesh()->positions.size());
}
BENCHMARK(BM_DentFiveThousandVertices)->Unit(benchmark::kMicrosecond);

// Forty cars driving a square route of four markers; returns their scripts.
std::vector<WaypointCar*> fortyCars(eng::Runtime& rt) {
    std::vector<eng::ObjectRef> markers;
    for (int i = 0; i < 4; ++i) {
        eng::SceneObject& m = rt.createObject("Point");
        m.setLayer(11);
        m.transform().setPosition({i < 2 ? -200.f : 200.f, 1.5f, i % 3 == 0 ? -200.f : 200.f});
        auto* c = m.addComponent<eng::BoxCollider>();
        c->setSize({5, 3, 5});
        c->setTrigger(true);
        markers.emplace_back(&m);
    }
    std::vector<WaypointCar*> cars;
    for (int i = 0; i < 40; ++i) {
        eng::SceneObject* car = rt.instantiatePrefab("Traffic");
        car->transform().setPosition({float(i % 8) * 12.f - 48.f, 0, float(i / 8) * 12.f});
        cars.push_back(car->getComponent<WaypointCar>());
        cars.back()->target = markers;
    }
    for (int i = 0; i < 30; ++i) rt.frame(kFrame);
    return cars;
}

// A whole frame: the cars' scripts, then the physics step that carries their bodies.
void BM_FortyWaypointCars(benchmark::State& state) {
    auto rt = makeRuntime();
    fortyCars(*rt);
    for (auto _ : state) rt->frame(kFrame);
}
BENCHMARK(BM_FortyWaypointCars)->Unit(benchmark::kMicrosecond);

// The cars' own share of a frame: their updates alone (look-ahead ray and move).
void BM_FortyWaypointCarsScriptsOnly(benchmark::State& state) {
    auto rt = makeRuntime();
    std::vector<WaypointCar*> cars = fortyCars(*rt);
    for (auto _ : state) {
        for (WaypointCar* car : cars) car->update();
        state.PauseTiming();
        rt->frame(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FortyWaypointCarsScriptsOnly)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    auto rt = makeRuntime();
    for (auto _ : state) rt->frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

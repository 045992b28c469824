// Physics step costs. Prints Google Benchmark's report and then one table:
//  - one fixed step of a level-sized scene: the player's truck, 30 traffic
//    cars moved by their transforms, 300 static colliders (goal < 0.15 ms);
//  - 100 trucks on our PhysicsWheel against the same chassis on Bullet's own
//    raycast vehicle, per step, as a ratio (goal <= 1.3), on a box ground and
//    on a triangle-mesh terrain.
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshHolder.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Builds physics scenes in code, runs each for 100 untimed steps and then times further steps
// under the same driving input. The truck's constants feed both our truck and the Bullet one, so a
// change to them reaches both sides of the comparison. The closing table is computed in main from
// medians that a custom reporter collects by function name and argument; they exist because every
// benchmark here is registered with repetitions.
constexpr float kDt = 0.02f;
constexpr float kMass = 2000.f, kRadius = 0.45f, kTravel = 0.3f, kSpring = 80000.f, kDamper = 8000.f;
constexpr float kTrack = 0.95f, kAxle = 1.7f, kMountY = -0.7f;
// The top speed is 30 km/h in metres per second, about 8.33, and the steering angle is in degrees.
constexpr float kTorque = 1200.f, kTopSpeed = 30.f / 3.6f, kSteer = 10.f;

std::unique_ptr<eng::Runtime> makeRuntime() {
    eng::RuntimeConfig config;
    config.echoLog = false;
    return std::make_unique<eng::Runtime>(config);
}

// Size is the full extent, so a box 1 high centred at y = -0.5 has its top at 0. No rigid body is
// added here; a caller that wants the box to move adds one.
eng::SceneObject& staticBox(eng::Runtime& rt, const glm::vec3& pos, const glm::vec3& size, bool trigger = false,
                            int layer = 0) {
    eng::SceneObject& o = rt.createObject("Box");
    o.setLayer(layer);
    o.transform().setPosition(pos);
    auto* c = o.addComponent<eng::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
}

// Holds plain pointers to objects that the runtime created, so it must not be used after that
// runtime is gone. Wheels 0 and 1 are the front pair, 2 and 3 the rear pair.
struct Truck {
    eng::SceneObject* root = nullptr;
    eng::PhysicsWheel* wheels[4] = {};

    void drive() {
        // Speed along the truck's nose, negative when it rolls backwards, so the motor still pulls
        // then. The rear wheels get full torque below the top speed and none above: 1200 at 8.2
        // m/s, 0 at 8.4.
        float v = glm::dot(root->getComponent<eng::RigidBody>()->velocity(), root->transform().forward());
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = i >= 2 && v < kTopSpeed ? kTorque : 0.f;
            wheels[i]->steerAngle = i < 2 ? kSteer : 0.f;
        }
    }
};

Truck makeTruck(eng::Runtime& rt, const glm::vec3& pos) {
    Truck t;
    t.root = &rt.createObject("Truck");
    t.root->setLayer(eng::layers::Vehicle);
    t.root->transform().setPosition(pos);
    auto* rb = t.root->addComponent<eng::RigidBody>();
    rb->setMass(kMass);
    // BulletScene repeats this offset by hand in its shape, start position and wheel mounts;
    // change them together.
    rb->setCenterOfMass({0, -0.3f, -0.5f});
    t.root->addComponent<eng::BoxCollider>()->setSize({2, 1.2f, 4});
    // The front pair must come first, since Truck::drive() picks steered and driven wheels by
    // index.
    const glm::vec3 at[4] = {
        {-kTrack, kMountY, kAxle}, {kTrack, kMountY, kAxle}, {-kTrack, kMountY, -kAxle}, {kTrack, kMountY, -kAxle}};
    for (int i = 0; i < 4; ++i) {
        eng::SceneObject& w = rt.createObject("Wheel", t.root);
        w.transform().setLocalPosition(at[i]);
        auto* pw = w.addComponent<eng::PhysicsWheel>();
        pw->setRadius(kRadius);
        pw->setSuspensionDistance(kTravel);
        pw->setSuspensionSpring({kSpring, kDamper, 0.3f});
        t.wheels[i] = pw;
    }
    return t;
}

// ---------------------------------------------------------------- level scene

void BM_LevelStep(benchmark::State& state) {
    auto rt = makeRuntime();
    auto& world = rt->service<eng::PhysicsWorld>();
    staticBox(*rt, {0, -0.5f, 0}, {1000, 1, 1000});
    // With the ground this makes the 300 static colliders. Each box turns about 137.5 degrees
    // further than the last, at radii from 30 to 226, which scatters them around the start.
    for (int i = 0; i < 299; ++i) {
        float a = float(i) * 2.39996f, r = 30.f + float(i % 50) * 4.f;
        staticBox(*rt, {std::cos(a) * r, 2.f, std::sin(a) * r}, {3, 4, 3});
    }
    Truck player = makeTruck(*rt, {0, 1.3f, 0});
    std::vector<eng::SceneObject*> cars;
    for (int i = 0; i < 30; ++i) {
        // All the cars are created at one spot; moveCars() spreads them out before the first step
        // runs.
        eng::SceneObject& car = staticBox(*rt, {0, 1.f, 0}, {1.8f, 1.4f, 4}, false, eng::layers::Traffic);
        car.addComponent<eng::RigidBody>()->setKinematic(true);
        cars.push_back(&car);
        // One trigger box stands at each car's starting angle, so the cars keep driving through
        // them. These 30 come on top of the 300 colliders.
        staticBox(*rt, {std::cos(i * 0.21f) * 25.f, 1.5f, std::sin(i * 0.21f) * 25.f}, {4, 3, 1}, true,
                  eng::layers::Route);
    }
    double t = 0.0;
    auto moveCars = [&] {
        t += kDt;
        for (size_t i = 0; i < cars.size(); ++i) {
            // At 0.4 rad/s on a radius of 25 a car does 10 m/s, or 0.2 m a step. Neighbours are
            // 0.21 rad apart, about 5.25 m along the circle, and 30 of them nearly fill it.
            float a = float(t) * 0.4f + float(i) * 0.21f;
            cars[i]->transform().setPosition({std::cos(a) * 25.f, 1.f, std::sin(a) * 25.f});
            // Turning by -a points the car's +z along its direction of travel: at a = 0 it stands
            // at x = 25 and heads for +z.
            cars[i]->transform().setRotation(glm::angleAxis(-a, glm::vec3(0, 1, 0)));
        }
    };
    // Two simulated seconds let the truck settle on its springs and get moving before anything is
    // timed.
    for (int i = 0; i < 100; ++i) {
        moveCars();
        player.drive();
        world.fixedStep(*rt, kDt);
    }
    for (auto _ : state) {
        moveCars();
        player.drive();
        world.fixedStep(*rt, kDt);
    }
}
// The repetitions are what yield the median aggregate that MedianCollector looks for.
BENCHMARK(BM_LevelStep)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- 100 trucks on our wheels

glm::vec3 gridSpot(int i) {
    // Ten by ten places 50 m apart, centred on the origin: i = 37 gives x = 7 * 50 - 225 = 125 and
    // z = 3 * 50 - 225 = -75. At y = 1.3 the wheel mounts are 0.6 above the ground, within the
    // 0.75 of suspension travel plus radius.
    return {float(i % 10) * 50.f - 225.f, 1.3f, float(i / 10) * 50.f - 225.f};
}

// Flat terrain of 50 x 50 cells over 1 km, facing up.
std::shared_ptr<eng::Mesh> terrain() {
    auto m = std::make_shared<eng::Mesh>();
    const int n = 50;
    const float size = 1000.f, cell = size / n;
    // One more vertex than cells each way: 51 x 51 = 2601 vertices for 5000 triangles.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) m->positions.push_back({x * cell - size / 2, 0.f, z * cell - size / 2});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The corners of a cell in rows of n + 1 vertices: for x = 0, z = 1 they are 51, 52,
            // 102 and 103. The order a, c, b makes the normal point to +y.
            uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// Ground kinds of the wheel benchmarks: 0 a box, 1 a triangle mesh.
void ourGround(eng::Runtime& rt, int kind) {
    if (kind == 0) {
        staticBox(rt, {0, -0.5f, 0}, {2000, 1, 2000});
        return;
    }
    eng::SceneObject& g = rt.createObject("Terrain");
    // The collider is given no mesh of its own, so the holder has to be filled before it is added.
    g.addComponent<eng::MeshHolder>()->setMesh(terrain());
    g.addComponent<eng::MeshCollider>();
}

void BM_OurWheels(benchmark::State& state) {
    auto rt = makeRuntime();
    auto& world = rt->service<eng::PhysicsWorld>();
    ourGround(*rt, int(state.range(0)));
    std::vector<Truck> trucks;
    for (int i = 0; i < 100; ++i) trucks.push_back(makeTruck(*rt, gridSpot(i)));
    for (int i = 0; i < 100; ++i) {
        // The input is set again before every step and is part of the timed work, as it is in
        // BM_BulletVehicle.
        for (auto& t : trucks) t.drive();
        world.fixedStep(*rt, kDt);
    }
    for (auto _ : state) {
        for (auto& t : trucks) t.drive();
        world.fixedStep(*rt, kDt);
    }
}
BENCHMARK(BM_OurWheels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- 100 trucks on Bullet's vehicle

struct BulletScene {
    // Declaration order matters here: the world keeps pointers to the four members above it, and
    // the triangle array, built from the mesh and its indices, must exist before the ground shape.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents, so this is the same 2000 x 1 x 2000 ground that ourGround()
    // makes, and the chassis box below matches our 2 x 1.2 x 4.
    btBoxShape groundBox{btVector3(1000, 0.5f, 1000)};
    std::shared_ptr<eng::Mesh> mesh = terrain();
    std::vector<int> indices{mesh->indices.begin(), mesh->indices.end()};
    // Bullet reads the vertices and indices in place, so neither vector may be resized or freed
    // while the ground shape is in use.
    btTriangleIndexVertexArray triangles{int(indices.size() / 3),     indices.data(),        3 * sizeof(int),
                                         int(mesh->positions.size()), &mesh->positions[0].x, sizeof(glm::vec3)};
    btBvhTriangleMeshShape groundMesh{&triangles, true};
    std::unique_ptr<btRigidBody> ground;
    btBoxShape chassisShape{btVector3(1, 0.6f, 2)};
    btCompoundShape chassisCompound;
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btRaycastVehicle::btVehicleTuning tuning;

    explicit BulletScene(int groundKind) {
        world.setGravity(btVector3(0, -9.81f, 0));
        if (groundKind == 0) {
            ground = std::make_unique<btRigidBody>(0.f, nullptr, &groundBox);
            ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        } else {
            ground = std::make_unique<btRigidBody>(0.f, nullptr, &groundMesh);
        }
        world.addRigidBody(ground.get());
        // Same chassis: the box with the centre of mass moved as on our truck.
        chassisCompound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0.5f)),
                                      &chassisShape);
        // Bullet multiplies stiffness by the chassis mass, so our spring is divided by it first:
        // 80000 / 2000 = 40. The damping is then 2 * sqrt(40) * 0.6, about 7.6.
        tuning.m_suspensionStiffness = kSpring / kMass;
        tuning.m_suspensionDamping = 2.f * std::sqrt(tuning.m_suspensionStiffness) * 0.6f;
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_frictionSlip = 1.f;
        // This setting is in centimetres, so 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = kTravel * 100.f;
        tuning.m_maxSuspensionForce = 60000.f;
        for (int i = 0; i < 100; ++i) add(gridSpot(i));
    }

    void add(const glm::vec3& p) {
        btVector3 inertia;
        chassisShape.calculateLocalInertia(kMass, inertia);
        auto body = std::make_unique<btRigidBody>(kMass, nullptr, &chassisCompound, inertia);
        // A Bullet body's origin is its centre of mass, so it is placed 0.3 lower and 0.5 further
        // back than p; the shape's opposite offset puts the box centre back on p.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y - 0.3f, p.z - 0.5f)));
        // Keeps every truck awake, so that no step gets cheaper by leaving out sleeping bodies.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        // Axis indices for right, up and forward: x, y and z.
        v->setCoordinateSystem(0, 1, 2);
        // The same mounts as in makeTruck(), measured from the centre of mass: y is -0.7 + 0.3 =
        // -0.4, and z is 2.2 in front and -1.2 behind.
        const btVector3 at[4] = {{-kTrack, kMountY + 0.3f, kAxle + 0.5f},
                                 {kTrack, kMountY + 0.3f, kAxle + 0.5f},
                                 {-kTrack, kMountY + 0.3f, -kAxle + 0.5f},
                                 {kTrack, kMountY + 0.3f, -kAxle + 0.5f}};
        for (int i = 0; i < 4; ++i)
            v->addWheel(at[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, i < 2);
        world.addAction(v.get());
        // Moving the pointers into the vectors leaves the objects where they are, so the addresses
        // already given to the world and the vehicle stay valid.
        bodies.push_back(std::move(body));
        vehicles.push_back(std::move(v));
    }

    void drive() {
        for (auto& v : vehicles) {
            bool slow = v->getCurrentSpeedKmHour() < kTopSpeed * 3.6f;
            for (int i = 0; i < 4; ++i) {
                // Bullet wants a force at the tyre instead of a torque: 1200 / 0.45 is about 2667.
                // Steering goes in as radians with the sign turned round.
                v->applyEngineForce(i >= 2 && slow ? kTorque / kRadius : 0.f, i);
                if (i < 2) v->setSteeringValue(btRadians(-kSteer), i);
            }
        }
    }

    // Everything is taken out of the world while it still exists: vehicles and bodies are declared
    // after it and so are destroyed before it.
    ~BulletScene() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
};

void BM_BulletVehicle(benchmark::State& state) {
    auto scene = std::make_unique<BulletScene>(int(state.range(0)));
    for (int i = 0; i < 100; ++i) {
        scene->drive();
        // With 0 as the maximum of substeps Bullet makes exactly one step of kDt, without
        // interpolation, to match one fixedStep() of ours.
        scene->world.stepSimulation(kDt, 0, kDt);
    }
    for (auto _ : state) {
        scene->drive();
        scene->world.stepSimulation(kDt, 0, kDt);
    }
}
BENCHMARK(BM_BulletVehicle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

double toMs(benchmark::TimeUnit u) {
    switch (u) {
    case benchmark::kNanosecond: return 1e-6;
    case benchmark::kMicrosecond: return 1e-3;
    case benchmark::kSecond: return 1e3;
    default: return 1.0;
    }
}

// Keeps the medians for the closing table.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    // Keyed by function name, a slash and the argument, such as "BM_OurWheels/1"; a benchmark
    // without an argument keeps the bare slash, as in "BM_LevelStep/".
    std::map<std::string, double> medianMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual console report; the medians are only picked out
        // beside it.
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs)
            if (r.aggregate_name == "median")
                medianMs[r.run_name.function_name + "/" + r.run_name.args] =
                    r.GetAdjustedRealTime() * toMs(r.time_unit);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto get = [&](const char* n) {
        auto it = collector.medianMs.find(n);
        // A benchmark left out by a filter shows as -1 in the table.
        return it == collector.medianMs.end() ? -1.0 : it->second;
    };
    double level = get("BM_LevelStep/");
    std::printf("\n%-52s %12s %10s\n", "physics step (median)", "ms/step", "goal");
    std::printf("%-52s %12.4f %10s\n", "level: truck + 30 traffic cars + 300 statics", level, "< 0.15");
    for (auto [arg, ground] : {std::pair{"0", "box ground"}, std::pair{"1", "mesh ground"}}) {
        double ours = get((std::string("BM_OurWheels/") + arg).c_str());
        double theirs = get((std::string("BM_BulletVehicle/") + arg).c_str());
        std::printf("%-52s %12.4f %10s\n", (std::string("100 trucks on PhysicsWheel, ") + ground).c_str(), ours, "");
        std::printf("%-52s %12.4f %10s\n", (std::string("100 trucks on btRaycastVehicle, ") + ground).c_str(), theirs,
                    "");
        // The division needs a measured Bullet time, otherwise the ratio is printed as -1. With
        // 3.9 ms against 3.0 ms it is 1.3, just at the goal.
        std::printf("%-52s %12.3f %10s\n", (std::string("ratio PhysicsWheel / btRaycastVehicle, ") + ground).c_str(),
                    theirs > 0 ? ours / theirs : -1.0, "<= 1.3");
    }
    benchmark::Shutdown();
    return 0;
}

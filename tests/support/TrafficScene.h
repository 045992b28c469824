#pragma once
// A flat world with a level controller, the fixture truck and traffic cars
// on routes of marker volumes, for the traffic and vehicle tests.
#include "support/PhysicsFixture.h"

#include "level/LevelHud.h"
#include "traffic/WaypointCar.h"

#include "platform/core/Layers.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <string>
#include <vector>

struct TrafficScene : PhysicsScene {
    LevelHud* hud = nullptr;

    TrafficScene() {
        ground();
        hud = rt->createObject("Hud Camera").addComponent<LevelHud>();
    }

    eng::Store& store() { return rt->service<eng::Store>(); }

    // Marker volumes standing on the ground, in driving order.
    std::vector<eng::ObjectRef> route(const std::vector<glm::vec3>& points) {
        std::vector<eng::ObjectRef> markers;
        for (size_t i = 0; i < points.size(); ++i)
            markers.emplace_back(&box("Point " + std::to_string(i + 1), points[i] + glm::vec3(0, 1.5f, 0), {4, 3, 4},
                                      true, eng::layers::Route));
        return markers;
    }

    WaypointCar& car(const glm::vec3& at, const std::vector<eng::ObjectRef>& markers, float speed) {
        eng::SceneObject* c = rt->instantiatePrefab("Traffic");
        c->transform().setPosition(at);
        auto* w = c->getComponent<WaypointCar>();
        w->target = markers;
        w->speed = speed;
        return *w;
    }
};

/*
 * Rewrites a distance label each frame. start() looks up the road once, while update() finds truck
 * and finish by tag every time, so either may appear or vanish during play, and line() turns the
 * metres into words.
 */
#include "level/FinishDistance.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/UiText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void FinishDistance::describe(eng::TypeBuilder<FinishDistance>&) {}
ENG_REGISTER_COMPONENT(FinishDistance, "FinishDistance");

// 424 gives "420 m to the finish"; 1234 gives "1.2 km to the finish".
std::string FinishDistance::line(float metres) {
    char text[48];
    // Tens of metres close by, tenths of a kilometre further out: steady, not flickering.
    if (metres < 1000.f) std::snprintf(text, sizeof text, "%d m to the finish", int(std::round(metres / 10.f)) * 10);
    else std::snprintf(text, sizeof text, "%.1f km to the finish", double(metres) / 1000.0);
    return text;
}

void FinishDistance::start() {
    if (const eng::SceneObject* road = runtime().find("Road")) road_ = RoadLine::of(*road);
}

void FinishDistance::update() {
    auto* out = object().getComponent<eng::UiText>();
    if (!out) return;
    const eng::SceneObject* truck = runtime().findWithTag("Truck");
    const eng::SceneObject* finish = runtime().findWithTag("endPosition");
    if (!truck || !finish) {
        out->text.clear();
        return;
    }
    const glm::vec3 from = truck->transform().position(), to = finish->transform().position();
    if (road_) {
        // A truck further along the road than the finish gives a negative difference, which the
        // clamp shows as 0.
        out->text = line(std::max(0.f, road_->along(to) - road_->along(from)));
        return;
    }
    // Height is left out: offsets of 30 in x and 40 in z give 50.
    const glm::vec3 d = to - from;
    out->text = line(std::sqrt(d.x * d.x + d.z * d.z));
}

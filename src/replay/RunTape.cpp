/*
 * Stores a run as flat arrays in which each frame keeps indices into events and pads, and folds
 * poses into a running hash. The arrays grow together through addFrame, and eventsOf relies on
 * that order.
 */
#include "replay/RunTape.h"

#include <cmath>

void RunTape::addFrame(float dt, const std::vector<eng::Input::Event>& fed, const eng::Input::Pad& pad) {
    if (!(pads.back() == pad)) pads.push_back(pad);
    // Pushed before the events go in, so events.size() is still the index of this frame's first
    // event.
    frames.push_back({dt, uint32_t(events.size()), uint32_t(pads.size() - 1)});
    events.insert(events.end(), fed.begin(), fed.end());
}

std::pair<const eng::Input::Event*, const eng::Input::Event*> RunTape::eventsOf(size_t frame) const {
    const size_t from = frames[frame].firstEvent;
    const size_t to = frame + 1 < frames.size() ? frames[frame + 1].firstEvent : events.size();
    return {events.data() + from, events.data() + to};
}

void RunTape::hashPose(const glm::vec3& position, const glm::quat& rotation) {
    for (float v : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w}) {
        // Rounding hides tiny float differences: 1.2344 becomes 1234.
        int64_t q = std::llround(double(v) * 1000.0);
        auto* b = reinterpret_cast<const unsigned char*>(&q);
        for (size_t i = 0; i < sizeof q; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
    }
}

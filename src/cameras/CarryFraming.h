#pragma once
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>
#include <optional>

namespace eng {
class Camera;
class Runtime;
class Transform;
} // namespace eng

// The helicopter's view while it carries its load: from behind the load
// on its way to the drop zone, drawn back and tilted so that the hook, the
// load and the zone all sit in the band of the screen above the controls.
class CarryFraming {
public:
    // The band of the screen kept clear of controls, as shares of its height from the bottom.
    static constexpr float kBandBottom = 0.30f, kBandTop = 0.88f;

    // True while a load hangs on the hook (the objects are looked up once a level).
    bool carrying(eng::Runtime& runtime);
    // Moves the camera a step towards the framing view.
    void frame(eng::Transform& camera, const eng::Camera& lens, float dt);

private:
    struct Pose {
        glm::vec3 position;
        glm::vec3 forward;
    };
    Pose fit(const eng::Camera& lens, glm::vec3 along) const;

    bool looked_ = false;
    eng::ObjectRef load_, hook_, zone_;
    class CargoHook* joint_ = nullptr;
    std::optional<glm::vec3> along_; // the last clear way from the load to the zone, level
};

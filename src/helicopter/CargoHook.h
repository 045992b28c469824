#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class LevelRun;

// The load of a helicopter level. The hook ("hook") touching its trigger
// volume fixes it to the hook body `jointt` and starts the level clock; the
// load reaching the drop zone ("Cube2") destroys the hook body, so that the
// load falls free, and the level counts as completed two seconds later.
class CargoHook : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<CargoHook>& t);

    eng::ObjectRef jointt;
    eng::ObjectRef ring;
    eng::ObjectRef StartSign;
    eng::ObjectRef EndSign;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

    eng::Routine waitAttach();
    eng::Routine Wait();

    // True while the load hangs from the hook body.
    bool hooked() const;

private:
    void hookUp();
    void drop();
};

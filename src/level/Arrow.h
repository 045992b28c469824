#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}
class ArrowCollider;

// A pointer that turns every frame toward the current target of an ArrowCollider.
class Arrow : public eng::Behaviour {
public:
    eng::ObjectRef arrowCollider;

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<Arrow>& t);

private:
    eng::Ref<ArrowCollider> arrowColliderScript;
};

#pragma once
#include "state/GameKeys.h"

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

// A way marker of the helicopter levels: it bobs 1.2 units up and down
// without end and shows its arrow until the helicopter body ("chopper2")
// flies through its trigger volume, which also raises the marker's key.
class ArrowMarker : public eng::Behaviour {
public:
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

protected:
    virtual eng::ObjectRef& arrow() = 0;
    virtual key::Int reachedKey() const = 0;
};

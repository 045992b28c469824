/*
 * Checks the listed levels once at scene start and marks those whose scene does not exist: the
 * picture is dimmed, and a new object with the badge sprite is created for it.
 */
#include "level/LevelAvailability.h"
#include "state/LevelLoad.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/SpriteRenderer.h"

void LevelAvailability::describe(eng::TypeBuilder<LevelAvailability>& t) {
    t.field("levels", &LevelAvailability::levels).field("badge", &LevelAvailability::badge);
}
ENG_REGISTER_COMPONENT(LevelAvailability, "LevelAvailability");

bool LevelAvailability::available(int n) const {
    return levels::exists(runtime(), n);
}

void LevelAvailability::start() {
    for (size_t j = 0; j < levels.size(); ++j) {
        // Entry 0 is level 1, so entry j is looked up as level j + 1. An empty entry is skipped
        // but keeps its number.
        if (!levels[j] || available(int(j) + 1)) continue;
        if (auto* picture = levels[j]->getComponent<eng::SpriteRenderer>())
            picture->setColor({0.55f, 0.55f, 0.6f, 1.f});
        eng::SceneObject& mark = runtime().createObject("Soon", levels[j].get());
        mark.setLayer(levels[j]->layer());
        mark.transform().setLocalPosition({0.f, -0.75f, -0.2f});
        auto* sprite = mark.addComponent<eng::SpriteRenderer>();
        sprite->sprite = badge;
        sprite->pixelsPerUnit = 200.f;
        sprite->sortingOrder = 5;
    }
}

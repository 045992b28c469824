/*
 * Rescales one sprite object at start so that a layout made for one screen shape fits another.
 * start() does the work for both component types, and each of them supplies its own renderer
 * lookup through findRenderer().
 */
#include "screen/AspectFit.h"

#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/SpriteRenderer.h"

template <class T> void AspectFit::describeFields(eng::TypeBuilder<T>& t) {
    t.field("x", &T::x).field("y", &T::y).field("enabled", &T::enabled);
}

void AspectFitTree::describe(eng::TypeBuilder<AspectFitTree>& t) {
    describeFields(t);
}
ENG_REGISTER_COMPONENT(AspectFitTree, "Multires");

void AspectFitSelf::describe(eng::TypeBuilder<AspectFitSelf>& t) {
    describeFields(t);
}
ENG_REGISTER_COMPONENT(AspectFitSelf, "MultiresolutionObject");

eng::SpriteRenderer* AspectFitTree::findRenderer() const {
    return object().getComponentInChildren<eng::SpriteRenderer>();
}

eng::SpriteRenderer* AspectFitSelf::findRenderer() const {
    return object().getComponent<eng::SpriteRenderer>();
}

void AspectFit::start() {
    // Read before the orientation is set: a device still held in portrait squeezes.
    const int W = int(device().screenWidth()), H = int(device().screenHeight());
    device().setOrientation(eng::Orientation::LandscapeLeft);
    render = findRenderer();
    // Avoids a division by zero; the object then keeps its authored scale and position.
    if (H <= 0) return;
    // With the 800 × 480 defaults, a 1920 × 1080 screen gives 1920 × 0.6 / 1080 ≈ 1.07, and a
    // portrait 480 × 800 gives 0.36.
    const float factor = float(W) * (y / x) / float(H);
    glm::vec3 s = transform().localScale();
    transform().setLocalScale({s.x * factor, s.y, s.z});
    glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x * factor, p.y, p.z});
}

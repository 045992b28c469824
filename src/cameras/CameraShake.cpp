/*
 * Jolts its transform at random around a remembered pose, less each frame until the strength is
 * used up. Shake() stores the pose and sets the strength; lateUpdate() applies it.
 */
#include "cameras/CameraShake.h"

#include "platform/core/Random.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

// From 0.1, losing 0.002 a frame, a shake lasts about 50 frames, whatever their length.
void CameraShake::Shake() {
    originPosition = transform().position();
    originRotation = transform().rotation();
    shake_decay = 0.002f;
    shake_intensity = 0.1f;
}

void CameraShake::lateUpdate() {
    if (store().get(key::shake) == 1) Shake();
    if (shake_intensity > 0.f) {
        eng::Random& rnd = random();
        transform().setPosition(originPosition + rnd.insideUnitSphere() * shake_intensity);
        auto jitter = [&] { return rnd.range(-shake_intensity, shake_intensity) * 0.15f; };
        // Each component jitters on its own; the result is normalised so that
        // the camera turns without skewing the view.
        glm::quat q = originRotation;
        // At the full strength of 0.1 each component moves by at most 0.015.
        q.x += jitter();
        q.y += jitter();
        q.z += jitter();
        q.w += jitter();
        transform().setRotation(glm::normalize(q));
        shake_intensity -= shake_decay;
    }
}

void CameraShake::describe(eng::TypeBuilder<CameraShake>& t) {
    t.field("shake_decay", &CameraShake::shake_decay).field("shake_intensity", &CameraShake::shake_intensity);
    t.op("Shake", &CameraShake::Shake);
}

ENG_REGISTER_COMPONENT(CameraShake, "cameraShake");

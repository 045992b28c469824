#pragma once

namespace eng {
class Transform;
}

// How far a follow camera stays behind and above its target, and how fast it catches up.
struct FollowParams {
    float side = 0.f; // degrees added to the target's heading
    float height = 0.f;
    float distance = 0.f;
    float heightDamping = 0.f;
    float rotationDamping = 0.f;
};

// The follow step of the follow cameras: heading and height move toward the
// target's heading plus the side angle and its height plus the height term
// (along the shorter arc, each rate times dt clamped to 0..1); the camera
// then sits that far behind the target and looks at it.
void followStep(eng::Transform& camera, const eng::Transform& target, const FollowParams& p, float dt);

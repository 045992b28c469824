#pragma once
namespace eng {
class Transform;
}

// The placement the follow cameras share: heading and height move toward
// the target's heading plus a side angle and its height plus a height term
// (heading along the shorter arc, each by its damping × frame time, at most
// all the way), then the camera stands `distance` behind the target at that
// height and looks at it.
struct FollowStep {
    float side = 0.f;   // degrees added to the target's heading
    float height = 0.f; // above the target, m
    float distance = 0.f;
    float heightDamping = 0.f;
    float rotationDamping = 0.f;

    void apply(eng::Transform& camera, const eng::Transform& target, float dt) const;
};

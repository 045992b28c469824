#pragma once

namespace eng {

// Game time. deltaTime is scaled (0 while timeScale is 0); inside fixed
// steps it is the fixed step. time is the scaled time since the run began.
struct Time {
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    long long frameCount = 0;

    static constexpr float kMaxFrameTime = 1.f / 3.f;
};

} // namespace eng

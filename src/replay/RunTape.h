#pragma once
#include "replay/GhostPath.h"

#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One level run as it was played: what the game held when the level loaded
// (random numbers, the store's values), then every frame's time and input.
// Played into the same build, it drives the same run again. Also the path
// of the vehicle, for a ghost, and a hash of its pose at every physics step,
// which a replay must reproduce.
struct RunTape {
    struct Frame {
        float dt = 0.f;
        uint32_t firstEvent = 0; // into events; a frame's events run to the next frame's first
        uint32_t pad = 0;        // into pads: the gamepad during this frame
    };

    std::string scene;
    eng::Random random;
    eng::Store::Values storeAtStart;
    eng::Input::Held inputAtStart; // keys still held from before the level, as it loaded
    std::vector<Frame> frames;
    std::vector<eng::Input::Event> events;
    std::vector<eng::Input::Pad> pads{eng::Input::Pad{}};

    GhostPath path;
    uint64_t hash = 14695981039346656037ull;
    std::string result;   // how it ended: "LevelComplete", "TimeUp", "Crash", or empty when left
    double startTime = 0; // game time at the load
    bool replayed = false;

    void addFrame(float dt, const std::vector<eng::Input::Event>& fed, const eng::Input::Pad& pad);
    // A frame's events.
    std::pair<const eng::Input::Event*, const eng::Input::Event*> eventsOf(size_t frame) const;
    // FNV-1a over a pose, rounded to a millimetre and a thousandth.
    void hashPose(const glm::vec3& position, const glm::quat& rotation);
};

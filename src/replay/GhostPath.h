#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

// The path a vehicle drove in one run, sampled at a fixed interval of game
// time from the start of the level (the first sample one interval in): what a ghost of that run follows. Kept
// as a small binary file (about 10 bytes a sample): positions as centimetre
// steps from the one before, heading, pitch and roll as small angles.
class GhostPath {
public:
    struct Pose {
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };

    static constexpr float kInterval = 0.3f;    // seconds of game time between samples
    static constexpr size_t kMaxSamples = 4800; // 20 minutes of driving
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    int truck = 0;          // the truck model driven, 1..4, or 0 for another vehicle
    float runSeconds = 0.f; // game time from the start of the level to its end

    void add(const glm::vec3& position, const glm::quat& rotation);
    bool empty() const { return samples_.empty(); }
    size_t size() const { return samples_.size(); }
    // Where the vehicle was t seconds after the start: between samples a
    // smooth curve through them; before the first and after the last, there.
    Pose at(float t) const;

    // The file's bytes, and back: nothing for anything but a complete,
    // undamaged file of this format.
    std::string encode() const;
    static std::optional<GhostPath> decode(const std::string& bytes);
    // What reading a ghost file found. Only a regular file of at most
    // kMaxFileBytes is read (a named pipe under the name would block for
    // good); anything else is Refused. Unreadable: the system could not read
    // it (no permission, an I/O error): it may be a good ghost.
    struct Loaded;
    static Loaded readFile(const std::string& path);
    // Written beside, then renamed over the old one. False when it failed, with why.
    bool writeFile(const std::string& path, std::string& error) const;

private:
    std::vector<Pose> samples_;
};

struct GhostPath::Loaded {
    enum class State { Missing, Read, Damaged, Refused, Unreadable } state = State::Missing;
    std::optional<GhostPath> ghost; // when Read
    std::string why;                // when Refused or Unreadable
};

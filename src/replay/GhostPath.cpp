/*
 * Keeps a run as poses sampled at a fixed interval, plays them back smoothly at any time, and
 * packs them into a small checksummed file. Encoding stores each position as a step in centimetres
 * from the one before and each rotation as three coarse angles. Decoding checks size, magic,
 * checksum, count and header values before it rebuilds the samples, so a refused file yields no
 * path at all. Both directions rely on the same field order, units and angle convention, which
 * must change together.
 */
#include "replay/GhostPath.h"

#include "platform/core/RegularFile.h"
#include "platform/core/ReplaceFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace {

constexpr char kMagic[4] = {'T', 'G', 'H', '1'};
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 4 + 12; // magic, truck, seconds, count, first position
// Three 16-bit steps, a 16-bit heading and two 8-bit tilts: 6 + 2 + 2.
constexpr size_t kSampleBytes = 10;
constexpr size_t kChecksumBytes = 4;
constexpr float kCentimetre = 0.01f;
// A full turn fills 16 bits, so 90 degrees is stored as 16384.
constexpr float kHeadingUnit = 360.f / 65536.f; // degrees
constexpr float kTiltUnit = 0.5f;               // degrees, up to 63.5 either way

uint32_t fnv(const std::string& bytes, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(bytes[i])) * 16777619u;
    return h;
}

class Writer {
public:
    template <class T> void put(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    std::string out;
};

// Does not check bounds: the caller must have verified the length first, and the string must
// outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& bytes) : in_(bytes) {}
    template <class T> T get() {
        T v{};
        std::memcpy(&v, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }

private:
    const std::string& in_;
    size_t at_ = 0;
};

// Heading about y, then pitch about x, then roll about z: the order a
// vehicle's rotation reads most plainly in.
glm::vec3 anglesOf(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0.f, 0.f, 1.f), u = q * glm::vec3(0.f, 1.f, 0.f);
    float heading = std::atan2(f.x, f.z);
    // Turning by a positive angle about x lowers the forward axis, hence the minus. The clamp
    // keeps a rounding excess over 1 from making asin return NaN.
    float pitch = -std::asin(std::clamp(f.y, -1.f, 1.f));
    glm::quat hp = glm::angleAxis(heading, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    // The up and right axes before any roll; the roll is how far the real up axis leans from them.
    glm::vec3 u0 = hp * glm::vec3(0.f, 1.f, 0.f), r0 = hp * glm::vec3(1.f, 0.f, 0.f);
    float roll = std::atan2(-glm::dot(u, r0), glm::dot(u, u0));
    return glm::degrees(glm::vec3(pitch, heading, roll));
}

// Inverse of anglesOf: the factors must stay in heading, pitch, roll order.
glm::quat fromAngles(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Values out of range stick at the limit: a tilt of 80 degrees would be 160 units, is kept as 127
// and reads back as 63.5.
template <class T> T quantise(float v, float unit) {
    float q = std::round(v / unit);
    return T(std::clamp(q, float(std::numeric_limits<T>::min()), float(std::numeric_limits<T>::max())));
}

// Passes through p1 at s = 0 and p2 at s = 1; p0 and p3 only shape the slope there.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float s) {
    float s2 = s * s, s3 = s2 * s;
    return 0.5f * (2.f * p1 + (p2 - p0) * s + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * s2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * s3);
}

} // namespace

// Samples past the limit are dropped, since decode refuses a larger count. Rotations are
// normalised because slerp expects unit quaternions.
void GhostPath::add(const glm::vec3& position, const glm::quat& rotation) {
    if (samples_.size() >= kMaxSamples) return;
    samples_.push_back({position, glm::normalize(rotation)});
}

GhostPath::Pose GhostPath::at(float t) const {
    if (samples_.empty()) return {};
    // The first sample belongs to one interval after the start, and earlier times hold it. At 2.5
    // intervals u is 1.5, halfway between samples 1 and 2.
    const float u = std::max(0.f, t / kInterval - 1.f);
    const size_t last = samples_.size() - 1;
    // Past this return i + 1 is a valid index, also for a path of one sample; only i + 2 still
    // needs the clamp below.
    if (u >= float(last)) return samples_.back();
    const size_t i = size_t(u);
    const float s = u - float(i);
    auto p = [&](size_t k) { return samples_[std::min(k, last)].position; };
    Pose pose;
    pose.position = catmullRom(p(i == 0 ? 0 : i - 1), p(i), p(i + 1), p(i + 2), s);
    pose.rotation = glm::slerp(samples_[i].rotation, samples_[i + 1].rotation, s);
    return pose;
}

std::string GhostPath::encode() const {
    Writer w;
    w.out.append(kMagic, 4);
    w.put<int32_t>(truck);
    w.put<float>(runSeconds);
    w.put<uint32_t>(uint32_t(samples_.size()));
    glm::vec3 first = samples_.empty() ? glm::vec3(0.f) : samples_.front().position;
    for (int k = 0; k < 3; ++k) w.put<float>(first[k]);
    // Each step is taken from where the decoder will be, so that rounding never adds up.
    glm::vec3 at = first;
    for (const Pose& s : samples_) {
        glm::vec3 step = s.position - at;
        for (int k = 0; k < 3; ++k) {
            // A step beyond 327.67 m is cut short, and the following samples make up the rest, as
            // they measure from the shortened position.
            int16_t cm = quantise<int16_t>(step[k], kCentimetre);
            w.put<int16_t>(cm);
            at[k] += float(cm) * kCentimetre;
        }
        glm::vec3 a = anglesOf(s.rotation);
        // The mask wraps negative headings into one turn: -90 degrees is -16384, stored as 49152,
        // which reads back as 270.
        w.put<uint16_t>(uint16_t(int32_t(std::lround(a.y / kHeadingUnit)) & 0xffff));
        w.put<int8_t>(quantise<int8_t>(a.x, kTiltUnit));
        w.put<int8_t>(quantise<int8_t>(a.z, kTiltUnit));
    }
    // The checksum is computed before put appends it, so it covers everything but itself.
    w.put<uint32_t>(fnv(w.out, w.out.size()));
    return w.out;
}

std::optional<GhostPath> GhostPath::decode(const std::string& bytes) {
    if (bytes.size() < kHeaderBytes + kChecksumBytes || bytes.size() > kMaxFileBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    const size_t body = bytes.size() - kChecksumBytes;
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + body, kChecksumBytes);
    if (stored != fnv(bytes, body)) return std::nullopt;
    Reader r(bytes);
    (void)r.get<uint32_t>(); // the magic
    GhostPath path;
    path.truck = r.get<int32_t>();
    path.runSeconds = r.get<float>();
    const uint32_t count = r.get<uint32_t>();
    // The count must account for every byte: 3 samples need a body of 28 + 30 = 58. This keeps the
    // reads in the loop below inside the buffer.
    if (count > kMaxSamples || body != kHeaderBytes + size_t(count) * kSampleBytes) return std::nullopt;
    if (path.truck < 0 || path.truck > 4 || !std::isfinite(path.runSeconds) || path.runSeconds < 0.f)
        return std::nullopt;
    glm::vec3 at;
    for (int k = 0; k < 3; ++k) at[k] = r.get<float>();
    // Steps of at most 327 m from a start inside any level keep every sample finite.
    constexpr float kFarthest = 1e6f;
    // Written as a negated "less than" so that NaN, which fails every comparison, is refused too.
    if (!(std::abs(at.x) < kFarthest && std::abs(at.y) < kFarthest && std::abs(at.z) < kFarthest)) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) at[k] += float(r.get<int16_t>()) * kCentimetre;
        glm::vec3 angles;
        angles.y = float(r.get<uint16_t>()) * kHeadingUnit;
        angles.x = float(r.get<int8_t>()) * kTiltUnit;
        angles.z = float(r.get<int8_t>()) * kTiltUnit;
        path.samples_.push_back({at, fromAngles(angles)});
    }
    return path;
}

GhostPath::Loaded GhostPath::readFile(const std::string& path) {
    Loaded loaded;
    std::string bytes;
    switch (eng::RegularFile::read(path, kMaxFileBytes, bytes, loaded.why)) {
    case eng::RegularFile::Result::Missing: loaded.state = Loaded::State::Missing; break;
    case eng::RegularFile::Result::Refused: loaded.state = Loaded::State::Refused; break;
    case eng::RegularFile::Result::Failed: loaded.state = Loaded::State::Unreadable; break;
    case eng::RegularFile::Result::Read:
        loaded.ghost = decode(bytes);
        // A file that was read but does not decode counts as damaged, apart from one that could
        // not be read.
        loaded.state = loaded.ghost ? Loaded::State::Read : Loaded::State::Damaged;
        break;
    }
    return loaded;
}

bool GhostPath::writeFile(const std::string& path, std::string& error) const {
    return eng::ReplaceFile::write(path, encode(), error);
}

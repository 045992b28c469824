/*
 * Checks that a recorded drive survives being packed into bytes or a file and can be read back at
 * any moment in time. A formula gives the truck's pose at a time, sampledBend feeds it to a
 * GhostPath at the fixed interval, and the decoded path is compared with the same formula. Damaged
 * bytes and an oversized file must yield no path at all.
 */
#include "replay/GhostPath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace {

// A truck on a bend that climbs and leans: where it is t seconds in.
GhostPath::Pose bend(float t) {
    // A tenth of a radian per second on a circle of 200 m, about 20 m/s on the ground. In 120 s
    // the heading turns by 12 radians, nearly two full circles, so the stored rotations cover all
    // headings.
    float a = t * 0.1f;
    GhostPath::Pose p;
    p.position = {200.f * std::sin(a), 3.f * std::sin(t * 0.3f), 200.f * (1.f - std::cos(a))};
    p.rotation = glm::angleAxis(a, glm::vec3(0, 1, 0)) * glm::angleAxis(0.08f * std::sin(t), glm::vec3(1, 0, 0)) *
                 glm::angleAxis(0.05f, glm::vec3(0, 0, 1));
    return p;
}

GhostPath sampledBend(float seconds) {
    GhostPath path;
    path.truck = 2;
    path.runSeconds = seconds;
    // Starts at 1: the first sample is taken one interval into the run, so sample number i belongs
    // to i * kInterval and the pose at time zero is not stored.
    for (int i = 1; float(i) * GhostPath::kInterval <= seconds; ++i) {
        GhostPath::Pose p = bend(float(i) * GhostPath::kInterval);
        path.add(p.position, p.rotation);
    }
    return path;
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product is the cosine of half the angle, hence the factor 2. A quaternion and its
    // negative are the same rotation, hence abs; min keeps a rounding error above 1 from turning
    // acos into NaN.
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

TEST(GhostPath, TwoMinutesOfDrivingFitInAFewKilobytesAndFollowTheDrive) {
    GhostPath path = sampledBend(120.f);
    const std::string bytes = path.encode();
    EXPECT_LT(bytes.size(), 5000u);
    auto back = GhostPath::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->truck, 2);
    EXPECT_FLOAT_EQ(back->runSeconds, 120.f);
    ASSERT_EQ(back->size(), path.size());
    // Between the samples too, the ghost keeps to the drive within a few centimetres and a degree.
    float worstMetres = 0.f, worstDegrees = 0.f;
    for (float t = 1.f; t < 119.f; t += 0.37f) {
        GhostPath::Pose want = bend(t), got = back->at(t);
        worstMetres = std::max(worstMetres, glm::distance(want.position, got.position));
        worstDegrees = std::max(worstDegrees, angleBetween(want.rotation, got.rotation));
    }
    EXPECT_LT(worstMetres, 0.05f);
    EXPECT_LT(worstDegrees, 1.f);
    // Before the first sample and after the last it stands at the end.
    EXPECT_LT(glm::distance(back->at(-3.f).position, bend(GhostPath::kInterval).position), 0.02f);
    // Since the samples start at one interval, the last one lies at size() * kInterval, which need
    // not be the full run time.
    EXPECT_LT(glm::distance(back->at(500.f).position, bend(float(back->size()) * GhostPath::kInterval).position),
              0.05f);
}

TEST(GhostPath, DamagedBytesAreNoGhost) {
    const std::string good = sampledBend(30.f).encode();
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"only the header", [](std::string b) { return b.substr(0, 20); }},
        {"a byte changed", [](std::string b) { return b[b.size() / 2] ^= 0x10, b; }},
        {"another format", [](std::string b) { return b[3] = '9', b; }},
        {"a byte more", [](std::string b) { return b + '\0'; }},
        {"text", [](std::string) { return std::string("{\"samples\": [1, 2, 3]}"); }},
    };
    // Shows first that the bytes are good, so that a refusal below is due to the damage. Each case
    // works on its own copy of them, so the damages do not add up.
    ASSERT_TRUE(GhostPath::decode(good));
    for (const Case& c : cases) EXPECT_FALSE(GhostPath::decode(c.damage(good))) << c.what;
}

TEST(GhostPath, FilesRoundTripAndAnOversizedOneIsNotRead) {
    testing_support::TempDir dir;
    GhostPath path = sampledBend(60.f);
    const std::string file = dir.file("ghosts/Level1.ghost");
    ASSERT_TRUE(path.writeFile(file));
    auto back = GhostPath::readFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), path.size());
    EXPECT_FALSE(GhostPath::readFile(dir.file("missing.ghost")));
    // A valid ghost with megabytes behind it is refused after the first kilobytes are read.
    {
        // Appending leaves the valid ghost at the front, so the size is what has to be refused.
        // The block closes the stream, which puts all 4 MiB on disk before the file is read.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << std::string(4 << 20, 'x');
    }
    EXPECT_FALSE(GhostPath::readFile(file));
}

} // namespace

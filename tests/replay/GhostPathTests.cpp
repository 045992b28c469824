/*
 * Checks a recorded drive on its way into bytes, onto disk and back, and what is reported when the
 * bytes or the file are no good. A drive given by a formula is sampled into a path, which the
 * tests encode or write, read again and compare with the formula or with the path they began with.
 * Bad bytes decode to an empty result, while reading a file sorts the outcome into a state.
 * Failing system calls come from scoped faults, or from a hook in the shared table of file calls
 * that has to be restored afterwards.
 */
#include "replay/GhostPath.h"

#include "support/FileFaults.h"
#include "support/TempDir.h"

#include "platform/core/FileCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A truck on a bend that climbs and leans: where it is t seconds in.
GhostPath::Pose bend(float t) {
    // On a circle of 200 m, 0.1 rad/s is 20 m/s along the ground. At t = 10 the angle is 1 rad and
    // the position about (168, 0.42, 92).
    float a = t * 0.1f;
    GhostPath::Pose p;
    p.position = {200.f * std::sin(a), 3.f * std::sin(t * 0.3f), 200.f * (1.f - std::cos(a))};
    // Applied from right to left: a constant roll of 0.05 rad, a pitch swinging 0.08 rad (about
    // 4.6 degrees) either way, then the turn about the vertical.
    p.rotation = glm::angleAxis(a, glm::vec3(0, 1, 0)) * glm::angleAxis(0.08f * std::sin(t), glm::vec3(1, 0, 0)) *
                 glm::angleAxis(0.05f, glm::vec3(0, 0, 1));
    return p;
}

GhostPath sampledBend(float seconds) {
    GhostPath path;
    path.truck = 2;
    path.runSeconds = seconds;
    // The first sample stands for one interval, not for time zero, so sample i is at i *
    // kInterval. The checks at both ends of the path count on this. Multiplying, rather than
    // adding up, keeps rounding errors from growing over a long run.
    for (int i = 1; float(i) * GhostPath::kInterval <= seconds; ++i) {
        GhostPath::Pose p = bend(float(i) * GhostPath::kInterval);
        path.add(p.position, p.rotation);
    }
    return path;
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product is the cosine of half the angle. The abs makes q and -q, which are the same
    // rotation, zero degrees apart, and the min keeps a product rounded above 1 from turning acos
    // into NaN.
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
    // Stays a second away from both ends, where the path holds a pose instead of following the
    // drive.
    for (float t = 1.f; t < 119.f; t += 0.37f) {
        GhostPath::Pose want = bend(t), got = back->at(t);
        worstMetres = std::max(worstMetres, glm::distance(want.position, got.position));
        worstDegrees = std::max(worstDegrees, angleBetween(want.rotation, got.rotation));
    }
    EXPECT_LT(worstMetres, 0.05f);
    EXPECT_LT(worstDegrees, 1.f);
    // Before the first sample and after the last it stands at the end.
    EXPECT_LT(glm::distance(back->at(-3.f).position, bend(GhostPath::kInterval).position), 0.02f);
    // The last sample's time comes from the count, since a run's length need not be a whole number
    // of intervals.
    EXPECT_LT(glm::distance(back->at(500.f).position, bend(float(back->size()) * GhostPath::kInterval).position),
              0.05f);
}

TEST(GhostPath, DamagedBytesAreNoGhost) {
    const std::string good = sampledBend(30.f).encode();
    struct Case {
        const char* what;
        // Takes the bytes by value, so each case spoils a copy and good stays whole for the next
        // one.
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
    // The whole bytes have to decode first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(GhostPath::decode(good));
    // The byte changed in the middle leaves the length as it was, so a check of the length alone
    // would let that case through.
    for (const Case& c : cases) EXPECT_FALSE(GhostPath::decode(c.damage(good))) << c.what;
}

TEST(GhostPath, FilesRoundTripAndAnOversizedOneIsNotRead) {
    testing_support::TempDir dir;
    GhostPath path = sampledBend(60.f);
    const std::string file = dir.file("ghosts/Level1.ghost");
    std::string error;
    ASSERT_TRUE(path.writeFile(file, error)) << error;
    auto back = GhostPath::readFile(file);
    ASSERT_EQ(back.state, GhostPath::Loaded::State::Read);
    EXPECT_EQ(back.ghost->size(), path.size());
    EXPECT_EQ(GhostPath::readFile(dir.file("missing.ghost")).state, GhostPath::Loaded::State::Missing);
    // A valid ghost with megabytes behind it is refused before it is read.
    {
        // The block closes the stream, so all 4 MiB are in the file before readFile opens it.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << std::string(4 << 20, 'x');
    }
    EXPECT_EQ(GhostPath::readFile(file).state, GhostPath::Loaded::State::Refused);
}

// Whatever the data folder holds under a ghost's name, reading it ends at
// once with what it was; only a file the system could not read may still
// be a good ghost.
TEST(GhostPath, WhatIsUnderTheNameDecidesHowItIsRead) {
    using State = GhostPath::Loaded::State;
    using testing_support::FileFault;
    const std::string good = sampledBend(20.f).encode();
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        // Empty where the file itself brings about the state; otherwise the system call to fail
        // and the errno it fails with.
        std::optional<std::pair<FileFault::Call, int>> fault;
        State state;
    } cases[] = {
        {"a ghost", [&](const std::string& f) { std::ofstream(f, std::ios::binary) << good; }, {}, State::Read},
        {"nothing", [](const std::string&) {}, {}, State::Missing},
        {"damaged bytes", [](const std::string& f) { std::ofstream(f) << "TGH1 not a ghost"; }, {}, State::Damaged},
        {"a named pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, {}, State::Refused},
        {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }, {}, State::Refused},
        {"no permission", [&](const std::string& f) { std::ofstream(f, std::ios::binary) << good; },
         std::pair{FileFault::Call::Open, EACCES}, State::Unreadable},
        {"an I/O error", [&](const std::string& f) { std::ofstream(f, std::ios::binary) << good; },
         std::pair{FileFault::Call::Read, EIO}, State::Unreadable},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const std::string file = dir.file("Level1.ghost");
        c.make(file);
        // Armed only after make has written the file, and gone at the end of the pass, so neither
        // the set-up nor the next case meets the fault.
        std::optional<FileFault> fault;
        if (c.fault) fault.emplace(c.fault->first, c.fault->second);
        // A plain blocking open of the named pipe would wait for a writer that never comes, so
        // returning at all is part of that case.
        GhostPath::Loaded loaded = GhostPath::readFile(file);
        EXPECT_EQ(loaded.state, c.state) << c.what;
        EXPECT_EQ(loaded.ghost.has_value(), c.state == State::Read) << c.what;
        // A reason comes with Refused and Unreadable only; a missing or damaged file is told by
        // its state alone.
        EXPECT_EQ(loaded.why.empty(), c.state != State::Refused && c.state != State::Unreadable) << c.what;
    }
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// The writer never writes through a link planted in the data folder: its
// temporary is made only where nothing is, and never through a link.
TEST(GhostPath, TheWriterMakesItsTemporaryExclusivelyAndFollowsNoLink) {
    testing_support::TempDir dir, elsewhere;
    const std::string victim = elsewhere.file("precious.txt");
    std::ofstream(victim) << "keep me";
    const std::string file = dir.file("Level1.ghost");
    // A writer that used this name and followed the link would put its bytes into precious.txt.
    std::filesystem::create_symlink(victim, file + ".new");
    // Static, so the hook below can reach it without a capture; cleared because it outlives one
    // run of the test.
    static std::vector<int> flags;
    flags.clear();
    const eng::FileCalls saved = eng::fileCalls();
    eng::fileCalls().open = [](const char* path, int f, mode_t mode) {
        flags.push_back(f);
        return ::open(path, f, mode);
    };
    std::string error;
    const bool written = sampledBend(20.f).writeFile(file, error);
    // Restored before the first assertion: a failed ASSERT returns at once and would leave the
    // hook in place for later tests.
    eng::fileCalls() = saved;
    ASSERT_TRUE(written) << error;
    // One open means the writer found a free name at its first try.
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0] & (O_CREAT | O_EXCL | O_NOFOLLOW), O_CREAT | O_EXCL | O_NOFOLLOW);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_EQ(GhostPath::readFile(file).state, GhostPath::Loaded::State::Read);
    // The link is still there and no third name is, so the temporary was made under another name
    // and became the ghost.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Level1.ghost", "Level1.ghost.new"}));
}

// A write that fails at any step leaves the last ghost as it was and no temporary.
TEST(GhostPath, AFailedWriteKeepsTheLastGhost) {
    using testing_support::FileFault;
    const std::pair<FileFault::Call, int> faults[] = {
        {FileFault::Call::Open, EMFILE}, {FileFault::Call::Write, ENOSPC},  {FileFault::Call::Write, EIO},
        {FileFault::Call::Fsync, EIO},   {FileFault::Call::Rename, EACCES},
    };
    for (const auto& [call, err] : faults) {
        testing_support::TempDir dir;
        const std::string file = dir.file("Level1.ghost");
        std::string error;
        ASSERT_TRUE(sampledBend(20.f).writeFile(file, error)) << error;
        {
            // The fault ends with this block, so that readFile below can open the file again.
            FileFault fault(call, err);
            EXPECT_FALSE(sampledBend(10.f).writeFile(file, error)) << std::strerror(err);
        }
        EXPECT_NE(error.find(std::strerror(err)), std::string::npos) << error;
        auto kept = GhostPath::readFile(file);
        ASSERT_EQ(kept.state, GhostPath::Loaded::State::Read) << std::strerror(err);
        // The first write was a run of 20 s and the failed one of 10 s, so the length tells which
        // of them is in the file.
        EXPECT_FLOAT_EQ(kept.ghost->runSeconds, 20.f);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Level1.ghost"}) << std::strerror(err);
    }
}

} // namespace

// A level run recorded, replayed from the results screen, and kept as the
// ghost that drives on the next attempt.
#include "level/GameOverScript.h"
#include "replay/GhostTruck.h"
#include "replay/RunRecorder.h"

#include "support/FileFaults.h"
#include "support/LevelDriver.h"
#include "support/TempDir.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"
#include "vehicles/DriveScript.h"

#include "cameras/TrailingCamera.h"
#include "run/LevelRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace {

using levelbot::Driver;
using levelbot::Profile;

// Level1 with a save file in a fresh data folder and the run recorder on,
// loaded again so that the recorder sees the level start.
struct RecordedLevel {
    // Declared before the driver, so it is destroyed after it: the folder is there as long as the
    // store that saves into it.
    testing_support::TempDir data;
    Driver d;
    RunRecorder* runs = nullptr;

    // beforeLoad sees the driver and the level's ghost file before the level loads.
    explicit RecordedLevel(Profile profile, const std::function<void(Driver&, const std::string&)>& beforeLoad = {})
        : d(7, 1, 1, profile) {
        auto& store = d.store();
        store.setFile(data.file("save.json"));
        store.set(key::Level, 1);
        store.set(key::Truck, 1);
        runs = &d.rt->service<RunRecorder>();
        // The last chance to plant a ghost file or arm a fault, as the load requested next is the
        // one that looks for the ghost.
        if (beforeLoad) beforeLoad(d, runs->ghostFile("Level1"));
        d.rt->requestLoad("Level1");
        // The request is carried out during a frame; only then can the driver bind to the objects
        // of the new scene.
        d.frame();
        d.bind();
    }
    bool inResults() const { return d.rt->sceneName() == "Game Over"; }
    TrailingCamera* trailing() const { return d.rt->find("Main Camera")->getComponent<TrailingCamera>(); }
    // Plays on until the results screen has started.
    bool reachResults(int budget) {
        if (!d.runUntil([&] { return inResults(); }, budget)) return false;
        // The scene's name can change before its scripts have started, and the buttons are of use
        // only after that.
        d.run(2);
        return true;
    }
    GameOverScript* results() const { return d.rt->find("Results")->getComponent<GameOverScript>(); }
    // A press and release on a button of the results screen.
    void press(const eng::ObjectRef& button) {
        d.input().releaseAll(); // the fingers and keys still on the wheel and the pedal
        d.frame();
        tap(button);
    }
    // A tap on a results button with the keys left as they are: what the
    // replay last held stays held, as it does when a player taps.
    void tap(const eng::ObjectRef& button) {
        // Empties the driver's own list only. No key release is fed to the input here.
        d.keysHeld.clear();
        // A failed ASSERT leaves this function but not the test, which goes on to its own next
        // check.
        ASSERT_TRUE(button && button->activeInHierarchy());
        glm::vec3 s = eng::Camera::main(*d.rt)->worldToScreenPoint(button->transform().position());
        // Down and up go in on separate frames, so the button sees a press first and a release
        // after it.
        d.input().feedPointerDown(levelbot::kTapFinger, {s.x, s.y});
        d.frame();
        d.input().feedPointerUp(levelbot::kTapFinger, {s.x, s.y});
        d.frame();
    }
    eng::SceneObject* ghost() const {
        // Looks for the component, not for a name, and skips objects already destroyed but still
        // listed. The result is null in a level without a ghost, and holds no longer than the
        // scene it came from.
        for (auto& o : d.rt->objects())
            if (!o->destroyed() && o->getComponent<GhostTruck>()) return o.get();
        return nullptr;
    }
};

// Drives along the road until the level ends; each frame calls watch.
void driveToTheEnd(Driver& d, const std::function<void()>& watch = {}) {
    d.startDriving();
    // At most 14400 frames, four minutes at 60 a second. Running out is not reported here; callers
    // notice when reachResults fails.
    for (int i = 0; i < 240 * 60 && d.inLevel(); ++i) {
        // The selection stays 0 until the level hands over the truck, so there is no steering
        // before that.
        if (d.store().get(key::selection) != 0) d.steerToward(d.autopilotSteer());
        d.frame();
        // The frame may have ended the level, so this is asked again: watch can then rely on the
        // truck and the current run being there.
        if (watch && d.inLevel()) watch();
    }
}

// Steers into the nearest barrel: a short run that ends in a crash.
void crashIntoABarrel(Driver& d) {
    eng::SceneObject* barrel = nullptr;
    float best = 1e9f;
    for (auto* o : d.rt->findAllWithTag("Hardle"))
        if (float dist = glm::distance(o->transform().position(), d.truck->transform().position()); dist < best)
            best = dist, barrel = o;
    ASSERT_NE(barrel, nullptr);
    // Copied before the drive, so the aim stays put even if the barrel is knocked away or
    // destroyed.
    const glm::vec3 at = barrel->transform().position();
    d.startDriving();
    for (int i = 0; i < 90 * 60 && d.inLevel(); ++i) {
        glm::vec3 f = d.truck->transform().forward();
        // Height is left out, so slopes change neither the heading nor the angle to the barrel.
        glm::vec2 fwd = glm::normalize(glm::vec2(f.x, f.z));
        glm::vec2 to = glm::normalize(glm::vec2(at.x, at.z) - d.truckXZ());
        // The signed angle from the heading to the barrel. Facing +z, (0, 1), with the barrel
        // towards +x, (1, 0), the cross term is 1 and the dot product 0, which gives +90 degrees;
        // a barrel towards -x gives -90.
        float angle = glm::degrees(std::atan2(fwd.y * to.x - fwd.x * to.y, glm::dot(fwd, to)));
        // Twice the angle, so an aim 10 degrees off asks for 20 and the truck turns in early.
        if (d.store().get(key::selection) != 0) d.steerToward(angle * 2.f);
        d.frame();
    }
}

TEST(Replay, TheResultsScreenReplaysATouchRunToTheSameRunHashAndPaysNothing) {
    RecordedLevel r(Profile::Touch);
    ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
    ASSERT_NE(r.runs->current(), nullptr) << "the level run is not recorded";
    EXPECT_FALSE(r.trailing()->enabled) << "the player's own run is seen through the follow views";
    crashIntoABarrel(r.d);
    ASSERT_TRUE(r.reachResults(600));
    // The replay is kept apart as lastReplay, so this run can still be read after it for the frame
    // count.
    const RunTape* run = r.runs->lastRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->result, "Crash");
    EXPECT_GT(run->frames.size(), 300u);
    EXPECT_GT(run->events.size(), 100u) << "the wheel's drags and the pedal are input";
    const uint64_t hash = run->hash;
    // Noted once the run itself is over, so a different sum at the end could only come from the
    // replay.
    const int cash = r.d.store().get(key::TotalEarning);

    r.press(r.results()->replayButton);
    ASSERT_TRUE(r.d.runUntil([&] { return r.d.inLevel(); }, 5));
    EXPECT_TRUE(r.runs->replaying());
    // A replay is watched through the trailing camera, from behind and above the truck.
    ASSERT_TRUE(r.d.runUntil([&] { return r.d.store().get(key::selection) != 0; }, 600));
    // Half a second at 60 frames a second for the camera to come to its place before it is
    // measured.
    r.d.run(30);
    TrailingCamera* trailing = r.trailing();
    EXPECT_TRUE(trailing->enabled);
    // Asked of the level run, because the driver is not bound again after this load and its own
    // truck pointer belongs to the earlier scene.
    eng::SceneObject* truck = r.d.rt->service<LevelRun>().playerVehicle();
    ASSERT_TRUE(truck);
    EXPECT_EQ(trailing->target.get(), truck);
    ASSERT_TRUE(trailing->focusPoint());
    // The focus point hangs on the truck itself, so it travels and turns with it.
    EXPECT_EQ(&trailing->focusPoint()->transform().parent()->object(), truck);
    const eng::Transform& eye = trailing->transform();
    // Points from the camera to the truck, so -to.y is the camera's height above it. A dot product
    // over 0.99 means the truck is within about 8 degrees of the middle of the view.
    const glm::vec3 to = truck->transform().position() - eye.position();
    EXPECT_GT(-to.y, 2.f);
    EXPECT_GT(glm::dot(eye.forward(), glm::normalize(to)), 0.99f);
    ASSERT_TRUE(r.reachResults(90 * 60)) << "the replay did not end";
    ASSERT_NE(r.runs->lastReplay(), nullptr);
    EXPECT_EQ(r.runs->lastReplay()->result, "Crash");
    EXPECT_EQ(r.runs->lastReplay()->hash, hash) << "the replay drove another run";
    EXPECT_EQ(r.runs->lastReplay()->frames.size(), run->frames.size());
    EXPECT_FALSE(r.runs->replaying());
    EXPECT_EQ(r.d.store().get(key::TotalEarning), cash);
    EXPECT_EQ(r.d.store().get(key::GameOver), "Crash");
}

TEST(Replay, EveryReplayThroughTheMenusMatchesTheRunAlsoWithAKeyHeldAsItEnded) {
    RecordedLevel r(Profile::Keyboard);
    ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
    crashIntoABarrel(r.d);
    ASSERT_TRUE(r.reachResults(600));
    // Checks the premise: if the key were already up, the replays below would not try a key left
    // down.
    ASSERT_TRUE(r.d.input().key(eng::keys::Up)) << "the run ends with the drive key down";
    const uint64_t hash = r.runs->lastRun()->hash;
    // Each replay starts from what the one before left behind, so a state that leaks from one to
    // the next shows by the second or third.
    for (int replay = 1; replay <= 3; ++replay) {
        // A tap and not a press, since press releases all input first and would take the held key
        // away.
        r.tap(r.results()->replayButton);
        ASSERT_TRUE(r.d.runUntil([&] { return r.d.inLevel(); }, 5)) << replay;
        ASSERT_TRUE(r.runs->replaying()) << replay;
        ASSERT_TRUE(r.reachResults(90 * 60)) << replay;
        ASSERT_NE(r.runs->lastReplay(), nullptr);
        EXPECT_EQ(r.runs->lastReplay()->hash, hash) << "replay " << replay << " drove another run";
    }
}

TEST(Replay, APressDuringAReplayEndsItOnTheResultsScreen) {
    RecordedLevel r(Profile::Touch);
    ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
    crashIntoABarrel(r.d);
    ASSERT_TRUE(r.reachResults(600));
    r.press(r.results()->replayButton);
    r.d.run(120);
    ASSERT_TRUE(r.runs->replaying());
    // A live key, not one from the tape.
    r.d.input().feedKey(eng::keys::Escape, true);
    // With only three frames allowed, it has to be the key that ends the replay, not the crash it
    // was heading for.
    ASSERT_TRUE(r.reachResults(3));
    EXPECT_FALSE(r.runs->replaying());
    EXPECT_EQ(r.d.store().get(key::GameOver), "Crash") << "the results of the run itself";
}

TEST(Replay, TheBestRunDrivesAsAGhostOnTheNextAttemptAndItsReplayMatches) {
    RecordedLevel r(Profile::Keyboard);
    ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
    EXPECT_EQ(r.ghost(), nullptr) << "no run finished yet";
    // The first run: where the truck was, by game time since the load.
    std::vector<std::pair<double, glm::vec3>> driven;
    driveToTheEnd(r.d, [&] {
        // Time is counted from the start of the run, since the runtime's clock goes on through
        // later loads; that way positions of both runs can be compared.
        driven.push_back({r.d.rt->time().time - r.runs->current()->startTime, r.d.truck->transform().position()});
    });
    ASSERT_TRUE(r.reachResults(5));
    ASSERT_EQ(r.d.store().get(key::GameOver), "LevelComplete");
    const GhostPath* best = r.runs->best("Level1");
    ASSERT_NE(best, nullptr);
    // Copied, because the recorder may hold another path after the next run.
    const float bestSeconds = best->runSeconds;
    const auto fileSize = std::filesystem::file_size(r.runs->ghostFile("Level1"));
    EXPECT_LT(fileSize, 8000u) << "a ghost of a few kilobytes";
    std::printf("ghost of a %.1f s run: %zu samples, %ju bytes\n", bestSeconds, best->size(), uintmax_t(fileSize));

    // The next attempt starts two seconds late: the ghost drives ahead of the truck, along the first run.
    r.press(r.results()->restartButton);
    ASSERT_TRUE(r.d.runUntil([&] { return r.d.inLevel(); }, 5));
    r.d.bind();
    eng::SceneObject* ghost = r.ghost();
    ASSERT_NE(ghost, nullptr);
    auto renderers = ghost->getComponentsInChildren<eng::MeshRenderer>();
    EXPECT_GT(renderers.size(), 3u);
    for (auto* m : renderers) EXPECT_LT(m->material.color.a, 0.5f) << "the ghost is translucent";
    EXPECT_TRUE(ghost->getComponentsInChildren<eng::Collider>().empty()) << "the ghost collides with nothing";
    EXPECT_TRUE(ghost->getComponentsInChildren<eng::RigidBody>().empty());
    // The wait is counted from the handover, so the two seconds are lost from the driving and not
    // from the intro.
    ASSERT_TRUE(r.d.runUntil([&] { return r.d.store().get(key::selection) != 0; }, 60 * 20));
    r.d.run(120);
    float worstOffPath = 0.f, nearest = 1e9f, farthest = 0.f;
    // Only moves forward, as time does, so the list is walked once over the whole run.
    size_t k = 0;
    driveToTheEnd(r.d, [&] {
        const double t = r.d.rt->time().time - r.runs->current()->startTime;
        while (k + 1 < driven.size() && driven[k + 1].first <= t) ++k;
        // Up to a few seconds before the first run's end, where the ghost stops to wait.
        if (k + 1 >= driven.size() || t < 5.0 || t > bestSeconds - 3.0) return;
        const auto& [t0, p0] = driven[k];
        const auto& [t1, p1] = driven[k + 1];
        // The frames of the two runs need not fall on the same times, so the first run's position
        // is interpolated. With t0 = 10.000, t1 = 10.016 and t = 10.004 the share is 0.25, a
        // quarter of the way from p0 to p1.
        const glm::vec3 first = glm::mix(p0, p1, float((t - t0) / (t1 - t0)));
        const glm::vec3 g = ghost->transform().position();
        worstOffPath = std::max(worstOffPath, glm::distance(g, first));
        const float apart = glm::distance(g, r.d.truck->transform().position());
        nearest = std::min(nearest, apart), farthest = std::max(farthest, apart);
    });
    ASSERT_TRUE(r.reachResults(5));
    ASSERT_EQ(r.d.store().get(key::GameOver), "LevelComplete");
    std::printf("ghost off the first run by %.2f m at worst; %.1f to %.1f m from the truck\n", worstOffPath, nearest,
                farthest);
    EXPECT_LT(worstOffPath, 1.f) << "the ghost left the first run's path";
    EXPECT_GT(nearest, 1.f) << "two seconds behind, the truck never caught its ghost";
    EXPECT_LT(farthest, 80.f);
    EXPECT_EQ(r.runs->best("Level1")->runSeconds, bestSeconds) << "a slower run replaced the best one";

    // The second run replayed from the results screen: the same run, paid once.
    const uint64_t hash = r.runs->lastRun()->hash;
    // Taken after the second run was paid, so the replay has to leave exactly this sum.
    const int cash = r.d.store().get(key::TotalEarning);
    r.press(r.results()->replayButton);
    ASSERT_TRUE(r.d.runUntil([&] { return r.d.inLevel(); }, 5));
    r.d.run(2);
    EXPECT_NE(r.ghost(), nullptr) << "the replay races the ghost too";
    ASSERT_TRUE(r.reachResults(240 * 60));
    ASSERT_NE(r.runs->lastReplay(), nullptr);
    EXPECT_EQ(r.runs->lastReplay()->hash, hash);
    EXPECT_EQ(r.d.store().get(key::TotalEarning), cash);
    EXPECT_TRUE(r.results()->replayButton->activeSelf()) << "and it can be watched again";
}

// Whatever is under the ghost's name, the level plays at once without a
// ghost, and says what it found in one line; a writer's temporary left by a
// killed game is cleared.
TEST(Replay, AGhostFileThatCannotBeUsedIsIgnoredInOneLine) {
    using testing_support::FileFault;
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        // Makes the open fail with EACCES during the load; the file on disk has ordinary
        // permissions.
        bool unreadable;
        // A part of the one warning expected; the rest of the line is left open.
        const char* said;
    } cases[] = {
        {"damaged", [](const std::string& f) { std::ofstream(f, std::ios::binary) << "TGH1 not a ghost"; }, false,
         "is damaged: ignored"},
        {"a named pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, false,
         "refused (not a regular file): ignored"},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }, false,
         "refused (not a regular file): ignored"},
        {"unreadable", [](const std::string& f) { std::ofstream(f, std::ios::binary) << "TGH1 a ghost, maybe"; }, true,
         "cannot be read (cannot open it: Permission denied): left as it is"},
    };
    for (const Case& c : cases) {
        // These are declared before the level because the callbacks below hold references to them,
        // so they have to outlive it.
        std::vector<std::string> warnings;
        eng::Log* log = nullptr;
        std::optional<FileFault> fault;
        std::string stale, fresh;
        RecordedLevel r(Profile::Touch, [&](Driver& d, const std::string& file) {
            fs::create_directories(fs::path(file).parent_path());
            c.make(file);
            stale = file + ".tmp-a1b2c3", fresh = file + ".tmp-d4e5f6";
            std::ofstream(stale) << "TGH1";
            std::ofstream(fresh) << "TGH1";
            // An hour's age marks this temporary as abandoned, while the other keeps the present
            // time.
            fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
            // Limited to the ghost's name, so that other files the level needs still open.
            if (c.unreadable) fault.emplace(FileFault::Call::Open, EACCES, "Level1.ghost");
            log = &d.rt->log();
            // Set before the load, as the warning is given while the level loads.
            log->setListener([&](eng::LogLevel level, std::string_view text) {
                if (level != eng::LogLevel::Info) warnings.emplace_back(text);
            });
        });
        fault.reset();
        ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
        // Half a second more, in which a warning repeated frame by frame would show up in the
        // count.
        r.d.run(30);
        // Removed before the checks, since the listener writes into a local list.
        log->setListener({});
        EXPECT_EQ(r.ghost(), nullptr) << c.what;
        // An ASSERT, because the next line reads the first warning and needs it to exist.
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(c.said), std::string::npos) << warnings[0];
        EXPECT_NE(r.runs->current(), nullptr) << "the run is recorded all the same";
        EXPECT_FALSE(fs::exists(stale)) << c.what;
        EXPECT_TRUE(fs::exists(fresh)) << c.what << ": another copy of the game may be writing it";
    }
}

// A ghost the system could not read may be the player's best: a finished
// run does not replace it.
TEST(Replay, AnUnreadableGhostIsNotReplacedByAFinishedRun) {
    // Need not be a real ghost, since the open fails before a byte is read. The text only shows
    // whether the file was written over.
    const std::string kept = "TGH1 the best ghost, unread";
    std::optional<testing_support::FileFault> fault;
    RecordedLevel r(Profile::Keyboard, [&](Driver&, const std::string& file) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << kept;
        fault.emplace(testing_support::FileFault::Call::Open, EACCES, "Level1.ghost");
    });
    // Lifted before the drive, so a write at the finish could succeed. The file stays as it was
    // only if the recorder remembers that the read failed.
    fault.reset();
    ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
    driveToTheEnd(r.d);
    ASSERT_TRUE(r.reachResults(5));
    ASSERT_EQ(r.d.store().get(key::GameOver), "LevelComplete");
    std::ifstream in(r.runs->ghostFile("Level1"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
    // The new run is held in memory though it was not saved.
    ASSERT_NE(r.runs->best("Level1"), nullptr) << "this game races the run it just drove";
}

// The ghost is placed during the level's intro, while the truck still wears
// its parachute: whichever model it copies, it shows the truck only.
TEST(Replay, TheGhostShowsTheTrucksBodyAndWheelsOnly) {
    // The player drives truck 1, so the ghost copies the player's own model in one pass and
    // another model in the other.
    for (int ghostTruck : {1, 3}) {
        SCOPED_TRACE("a ghost of truck " + std::to_string(ghostTruck) + " beside truck 1");
        RecordedLevel r(Profile::Keyboard, [&](Driver&, const std::string& file) {
            GhostPath path;
            path.truck = ghostTruck;
            path.add({0.f, 1.f, 0.f}, {1.f, 0.f, 0.f, 0.f});
            // Two poses 3 m apart are enough of a path for the level to place a ghost.
            path.add({0.f, 1.f, 3.f}, {1.f, 0.f, 0.f, 0.f});
            path.runSeconds = 1.f;
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::string error;
            // A failure here leaves only the callback; the missing ghost then stops the test
            // below.
            ASSERT_TRUE(path.writeFile(file, error)) << error;
        });
        ASSERT_TRUE(r.d.loaded) << r.d.rt->lastError();
        eng::SceneObject* ghost = r.ghost();
        ASSERT_NE(ghost, nullptr);
        const eng::SceneObject* model = r.d.rt->findAny("Truck" + std::to_string(ghostTruck));
        const auto* drive = model->getComponent<DriveScript>();
        ASSERT_NE(drive, nullptr);
        // Without this the test could pass just because the parachute was already off when the
        // ghost was made.
        ASSERT_TRUE(drive->parachute && drive->parachute->activeSelf()) << "the model still wears its parachute";
        std::vector<std::string> shapes, names;
        for (auto* holder : ghost->getComponentsInChildren<eng::MeshHolder>()) {
            names.push_back(holder->object().name());
            EXPECT_NE(holder->object().name(), drive->parachute->name());
            for (const eng::SceneObject* part : drive->momentaryParts())
                EXPECT_NE(holder->object().name(), part->name()) << "a lamp or the parachute rides on the ghost";
            // A recipe without a shape gives an empty string, which does not count as a sphere.
            shapes.push_back(holder->recipe.value("shape", ""));
        }
        // Goes by shape, so a dome copied under some other name is caught too.
        EXPECT_EQ(std::count(shapes.begin(), shapes.end(), "sphere"), 0) << "the parachute's dome";
        // The checks above would also pass for a ghost with no parts at all; finding these four
        // wheels by name shows that the body was not stripped too far.
        for (int slot = 4; slot < 8; ++slot) {
            const std::string wheel = drive->wheels[size_t(slot)]->name();
            EXPECT_NE(std::find(names.begin(), names.end(), wheel), names.end()) << "the ghost lost wheel " << wheel;
        }
    }
}

} // namespace

#include "replay/RunRecorder.h"

#include "replay/GhostTruck.h"
#include "state/GameKeys.h"
#include "vehicles/DriveScript.h"

#include "platform/core/ReplaceFile.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <variant>

namespace {

// Progress and settings: a replay leaves them as they are now.
constexpr std::string_view kKeptKeys[] = {"UnlockedLevel", "TotalEarning",  "Truck1",      "Truck2",      "Truck3",
                                          "Truck4",        "ButtonEnabled", "Time",        "RenderScale", "Sound",
                                          "RateUs",        "freeCash",      "FreeCashAdds"};

bool kept(const std::string& key) {
    return std::find(std::begin(kKeptKeys), std::end(kKeptKeys), key) != std::end(kKeptKeys);
}

// Puts back the values of a moment, progress and settings left as they are.
void restore(eng::Store& store, const eng::Store::Values& values) {
    // Only names found in values are written; a key added to the store since that moment keeps its
    // present value.
    for (const auto& entry : values) {
        const std::string& name = entry.first;
        if (kept(name)) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                store.set(eng::StoreKey<T>::dynamic(name), v);
            },
            entry.second);
    }
}

bool isLevel(const eng::Runtime& rt) {
    // A scene counts as a level when it holds this object, so renaming it would end all recording.
    return rt.find("Hud Camera") != nullptr;
}

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(v));
    return b;
}

} // namespace

RunRecorder::RunRecorder(eng::Runtime& runtime) : runtime_(runtime) {
    auto& input = runtime.service<eng::Input>();
    // Both callbacks capture this, so the recorder must not move or go away while the input
    // service can still call them.
    input.addSource([this](eng::Input& in, float) { playInto(in); });
    input.setRecorder([this](float dt, const std::vector<eng::Input::Event>& fed) { onSample(dt, fed); });
}

float RunRecorder::frameTime(float real) const {
    // playFrame_ must still point at the frame about to run, so the time has to be asked for
    // before playInto() steps on. Outside a replay, or past its last frame, real time passes
    // through.
    if (!playing_ || !last_ || playFrame_ >= last_->frames.size()) return real;
    return last_->frames[playFrame_].dt;
}

void RunRecorder::replayLastRun() {
    if (!canReplay()) return;
    armed_ = true;
    // The store as it stands after the run; finish() puts it back when the replay ends, apart from
    // the kept keys.
    afterRun_ = runtime_.service<eng::Store>().values();
    runtime_.requestLoad(last_->scene);
}

// Before a scene goes: the run in it ends, and what the next one starts from
// is taken (or, for a replay, put back) before the new scene's objects wake.
void RunRecorder::sceneUnloading(eng::Runtime& rt) {
    if (current_) finish();
    auto& store = rt.service<eng::Store>();
    if (armed_) {
        armed_ = false;
        playing_ = true;
        playFrame_ = 0;
        rt.random() = last_->random;
        restore(store, last_->storeAtStart);
        // Not what the last run or replay left held as it ended: the replay
        // starts from the keys the run started with.
        rt.service<eng::Input>().restoreHeld(last_->inputAtStart);
    }
    pending_ = std::make_unique<RunTape>();
    pending_->random = rt.random();
    pending_->storeAtStart = store.values();
    pending_->inputAtStart = rt.service<eng::Input>().held();
    pending_->replayed = playing_;
}

// The first sample after a load starts the tape of a level; every sample
// adds its frame.
void RunRecorder::onSample(float dt, const std::vector<eng::Input::Event>& fed) {
    // The pending tape is used up by the first sample whatever the scene is. For a menu it is
    // simply dropped, and a replay that landed outside a level stops.
    if (pending_) {
        std::unique_ptr<RunTape> tape = std::move(pending_);
        if (isLevel(runtime_)) {
            current_ = std::move(tape);
            begin();
        } else if (playing_) {
            stopPlaying(false);
        }
    }
    if (current_) current_->addFrame(dt, fed, runtime_.service<eng::Input>().pad());
}

void RunRecorder::begin() {
    current_->scene = runtime_.sceneName();
    // The level's clock starts at the load, a frame before this one ends.
    current_->startTime = runtime_.time().time - runtime_.time().deltaTime;
    current_->path.truck = runtime_.service<eng::Store>().get(key::Truck);
    vehicle_.reset();
    ghostPlaced_ = false;
    steps_ = 0;
}

void RunRecorder::playInto(eng::Input& input) {
    if (!playing_) return;
    // When the tape runs out the player's own input takes over, but the current tape keeps its
    // replayed mark, so finish() still treats it as a replay.
    if (playFrame_ >= last_->frames.size()) return stopPlaying(false);
    const auto& live = input.fed();
    // Looks at the player's real input before discardFed() throws it away: a press or Escape
    // breaks off the replay and leads to the results scene.
    if (std::any_of(live.begin(), live.end(), [](const eng::Input::Event& e) {
            return e.kind == eng::Input::Event::PointerDown ||
                   (e.kind == eng::Input::Event::KeyDown && e.key == eng::keys::Escape);
        }))
        return stopPlaying(true);
    input.discardFed();
    input.setPad(last_->pads[last_->frames[playFrame_].pad]);
    auto [from, to] = last_->eventsOf(playFrame_);
    for (auto* e = from; e != to; ++e) input.feed(*e);
    ++playFrame_;
}

void RunRecorder::stopPlaying(bool toResults) {
    playing_ = false;
    if (toResults) runtime_.requestLoad("Game Over");
}

void RunRecorder::fixedStep(eng::Runtime&, float step) {
    // The vehicle is known only once present() has looked it up; until then steps add nothing to
    // the hash or the path.
    eng::SceneObject* v = current_ ? vehicle_.get() : nullptr;
    if (!v) return;
    const glm::vec3 p = v->transform().position();
    const glm::quat q = v->transform().rotation();
    current_->hashPose(p, q);
    // Step n ends n + 1 steps of game time after the load.
    const double elapsed = double(++steps_) * double(step);
    // With a step of 0.02 s the 15th counted step reaches 0.3 s and adds the first sample, the
    // 30th the second. The small tolerance absorbs float rounding, which would otherwise delay
    // that first sample by a step.
    if (elapsed >= double(current_->path.size() + 1) * GhostPath::kInterval - 1e-6) current_->path.add(p, q);
}

// After the frame's updates: the ghost goes in once the level's objects have
// started, and a requested results screen is how the run ended.
void RunRecorder::present(eng::Runtime& rt) {
    if (!current_) return;
    if (!ghostPlaced_) {
        ghostPlaced_ = true;
        // The player's vehicle, once the level's objects have chosen it: one
        // of the truck models, or another vehicle (the helicopter).
        vehicle_.reset(rt.findWithTag("Truck"));
        if (!vehicle_ || vehicle_->name() != "Truck" + std::to_string(current_->path.truck)) current_->path.truck = 0;
        const GhostPath* ghost = best(current_->scene);
        eng::SceneObject* model = nullptr;
        if (ghost && ghost->truck > 0) model = rt.findAny("Truck" + std::to_string(ghost->truck));
        else if (ghost) model = vehicle_.get();
        if (model) {
            const auto* drive = model->getComponent<DriveScript>();
            GhostTruck::place(rt, *model, *ghost, current_->startTime,
                              drive ? drive->momentaryParts() : std::vector<const eng::SceneObject*>{});
        }
    }
    if (rt.pendingLoad() == "Game Over" && current_->result.empty())
        current_->result = rt.service<eng::Store>().get(key::GameOver);
}

void RunRecorder::finish() {
    std::unique_ptr<RunTape> run = std::move(current_);
    run->path.runSeconds = float(runtime_.time().time - run->startTime);
    endedAsReplay_ = run->replayed;
    // An ordinary run competes for the ghost first and then becomes the one that can be replayed.
    // A replay does neither, so it cannot replace a best time or the tape it was played from.
    if (!run->replayed) {
        keepIfBest(*run);
        last_ = std::move(run);
        runtime_.log().info("run of " + last_->scene + ": " + (last_->result.empty() ? "left" : last_->result) +
                            ", run hash " + hex(last_->hash));
        return;
    }
    playing_ = false;
    restore(runtime_.service<eng::Store>(), afterRun_);
    // Equal hashes mean that the vehicle's hashed poses agreed throughout, barring a collision;
    // the result has to agree as well.
    const bool same = last_ && run->hash == last_->hash && run->result == last_->result;
    if (same) runtime_.log().info("replay of " + run->scene + " matches the run, run hash " + hex(run->hash));
    else runtime_.log().warning("replay of " + run->scene + " drifted from the run: run hash " + hex(run->hash));
    lastReplay_ = std::move(run);
}

std::string RunRecorder::ghostFile(const std::string& scene) const {
    const std::string& save = runtime_.service<eng::Store>().file();
    // Without a save file there is no folder to write to: the empty name makes the callers skip
    // the disk, and ghosts last only in best_.
    if (save.empty()) return {};
    return (std::filesystem::path(save).parent_path() / "ghosts" / (scene + ".ghost")).string();
}

// A ghost the system cannot read may be the player's best: it is left as it
// is, and no run replaces it in this game.
const GhostPath* RunRecorder::best(const std::string& scene) {
    auto it = best_.find(scene);
    if (it == best_.end()) {
        Best found;
        const std::string file = ghostFile(scene);
        if (!file.empty()) {
            eng::ReplaceFile::removeStaleTemporaries(file);
            GhostPath::Loaded loaded = GhostPath::readFile(file);
            using State = GhostPath::Loaded::State;
            if (loaded.state == State::Damaged) runtime_.log().warning("ghost file " + file + " is damaged: ignored");
            if (loaded.state == State::Refused)
                runtime_.log().warning("ghost file " + file + " refused (" + loaded.why + "): ignored");
            if (loaded.state == State::Unreadable)
                runtime_.log().warning("ghost file " + file + " cannot be read (" + loaded.why +
                                       "): left as it is, and not replaced in this game");
            found.unreadable = loaded.state == State::Unreadable;
            found.path = std::move(loaded.ghost);
        }
        it = best_.emplace(scene, std::move(found)).first;
    }
    return it->second.path ? &*it->second.path : nullptr;
}

void RunRecorder::keepIfBest(const RunTape& run) {
    if (run.result != "LevelComplete" || run.path.empty()) return;
    const GhostPath* old = best(run.scene);
    if (old && old->runSeconds <= run.path.runSeconds) return;
    Best& kept = best_[run.scene];
    kept.path = run.path;
    const std::string file = ghostFile(run.scene);
    std::string error;
    if (file.empty() || kept.unreadable) return;
    if (!run.path.writeFile(file, error)) runtime_.log().warning("ghost file " + file + " not written: " + error);
}

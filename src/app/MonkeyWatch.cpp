/*
 * Gathers what goes wrong in a run as one fault count and a short list of lines. The callbacks
 * that watch() sets on a runtime report error lines and scene loads as they happen, afterFrame()
 * looks at the objects' positions, and checkSave() reads the save file back. Faults from these
 * checks meet in fault().
 */
#include "app/MonkeyWatch.h"

#include "platform/core/RegularFile.h"
#include "platform/core/Runtime.h"
#include "platform/store/SaveFile.h"

#include <cmath>

namespace app {

namespace {
constexpr size_t kFindingsKept = 20;

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void MonkeyWatch::fault(const std::string& what) {
    std::lock_guard lock(mutex_);
    // Past 20 findings only the count grows, so a fault repeated each frame cannot fill memory.
    if (findings_.size() < kFindingsKept) findings_.push_back("frame " + std::to_string(frame_) + ": " + what);
    ++faults_;
}

void MonkeyWatch::watch(eng::Runtime& runtime) {
    runtime.log().setListener([this](eng::LogLevel level, std::string_view text) {
        if (level == eng::LogLevel::Error) fault("error: " + std::string(text));
    });
    runtime.onSceneLoaded = [this](const std::string& name) {
        std::lock_guard lock(mutex_);
        // A scene loaded again keeps the frames it already counted.
        scenes_.try_emplace(name, 0);
        ++loads_;
    };
}

void MonkeyWatch::afterFrame(const eng::Runtime& runtime, long long frame) {
    frame_ = frame;
    ++scenes_[runtime.sceneName()];
    for (const auto& o : runtime.objects())
        if (!finite(o->transform().position())) fault("'" + o->name() + "' is at a non-finite position");
}

void MonkeyWatch::checkSave(const std::string& path) {
    std::string text, why;
    auto read = eng::RegularFile::read(path, eng::SaveFile::kMaxBytes, text, why);
    // A save file that does not exist is no fault.
    if (read == eng::RegularFile::Result::Missing) return;
    eng::SaveFile::Values values;
    if (read != eng::RegularFile::Result::Read) fault("save file not read: " + why);
    else if (!eng::SaveFile::decode(text, values, why)) fault("save file does not read back: " + why);
}

} // namespace app

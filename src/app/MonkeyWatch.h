#pragma once
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Runtime;
}

namespace app {

// What a monkey run finds: error lines the game is not meant to write,
// objects at a non-finite position, a save file that does not read back;
// and the scenes it went through. A run is clean when it found nothing.
class MonkeyWatch {
public:
    // Watches a runtime from now on (one per game started).
    void watch(eng::Runtime& runtime);
    // After every frame: where the objects are.
    void afterFrame(const eng::Runtime& runtime, long long frame);
    // After a runtime was shut down: the save file it left must read.
    void checkSave(const std::string& path);

    bool clean() const { return faults_ == 0; }
    long long faults() const { return faults_; }
    // The scenes visited, with the frames spent in each.
    const std::map<std::string, long long>& scenes() const { return scenes_; }
    int sceneLoads() const { return loads_; }
    // Lines that describe the faults (the first few of them).
    const std::vector<std::string>& findings() const { return findings_; }

private:
    void fault(const std::string& what);

    std::mutex mutex_; // log lines may come from other threads
    std::map<std::string, long long> scenes_;
    std::vector<std::string> findings_;
    long long faults_ = 0;
    long long frame_ = 0;
    int loads_ = 0;
};

} // namespace app

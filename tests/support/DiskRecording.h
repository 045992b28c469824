#pragma once
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "platform/audio/Audio.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace testing_support {

// What the game sends to the sound device, taken from SDL's disk audio
// driver, which writes the mixed output (16-bit stereo at 44.1 kHz, as the
// mixer is opened) to a file in real time. Open it before loading the scene,
// so that the scene's sounds start on the device.
class DiskRecording {
public:
    explicit DiskRecording(eng::Runtime& rt) : rt_(rt) {
        setenv("SDL_DISKAUDIOFILE", file().c_str(), 1);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
        open_ = rt.service<eng::Audio>().openDevice() && rt.service<eng::Audio>().driver() == "disk";
    }
    bool open() const { return open_; }
    std::string file() const { return dir_.file("out.raw"); }

    // Runs frames for a stretch of real time, so that the mixer plays them out.
    void play(float seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            rt_.frame(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // Where the recording stands now, in sample frames.
    size_t mark() const {
        std::error_code ec;
        return size_t(std::filesystem::file_size(file(), ec)) / 4;
    }
    // The recording so far, both channels mixed, from frame `from` to `to`.
    std::vector<float> samples(size_t from, size_t to) const {
        std::ifstream in(file(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto value = [&](size_t i) {
            int16_t v;
            std::memcpy(&v, bytes.data() + 2 * i, 2);
            return float(v);
        };
        std::vector<float> out;
        for (size_t i = from; i < to && 4 * i + 3 < bytes.size(); ++i)
            out.push_back((value(2 * i) + value(2 * i + 1)) / 65536.f);
        return out;
    }

    static constexpr float kRate = 44100.f;
    static float rms(const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += double(v) * v;
        return s.empty() ? 0.f : float(std::sqrt(sum / double(s.size())));
    }
    // Sign changes per second: under a change of playback speed it scales with the speed.
    static float crossingsPerSecond(const std::vector<float>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.f) != (s[i] < 0.f);
        return s.empty() ? 0.f : float(n) * kRate / float(s.size());
    }
    // Loudness of what changes fast from sample to sample: high notes over a low rumble.
    static float brightness(const std::vector<float>& s) {
        std::vector<float> d;
        for (size_t i = 1; i < s.size(); ++i) d.push_back(s[i] - s[i - 1]);
        return rms(d);
    }

private:
    eng::Runtime& rt_;
    TempDir dir_;
    bool open_ = false;
};

} // namespace testing_support

#pragma once
#include <string>
#include <vector>

namespace artgen {

struct Sound {
    std::string name; // "Audio/engine"
    std::vector<float> samples;
    bool loop = false;
};

constexpr int kSampleRate = 22050;

// Every clip the game plays.
std::vector<Sound> makeSounds();
// 16-bit mono PCM.
bool writeWav(const std::string& path, const std::vector<float>& samples);

} // namespace artgen

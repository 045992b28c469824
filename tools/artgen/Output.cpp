/*
 * Stores pictures and sounds below one folder and keeps a line about each for the manifest. png
 * and wav write the file first and take the lock just to add their line, so several threads can
 * encode at once. The manifest links two runs: removePrevious reads the old one, so it has to run
 * before writeManifest replaces it and before new files are made.
 */
#include "Output.h"

#include "Sounds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace artgen {

std::string Output::file(const std::string& path, const char* ext) {
    std::filesystem::path p = std::filesystem::path(dir_) / (path + ext);
    std::error_code ec;
    // An error is dropped here, because a missing folder makes the write that follows fail and be
    // reported.
    std::filesystem::create_directories(p.parent_path(), ec);
    return p.string();
}

void Output::png(const std::string& path, const Canvas& c) {
    if (!c.writePng(file(path, ".png"))) {
        std::fprintf(stderr, "artgen: cannot write %s.png\n", path.c_str());
        ok_ = false;
    }
    std::lock_guard lock(mutex_);
    lines_.push_back(path + ".png  " + std::to_string(c.width()) + "x" + std::to_string(c.height()));
}

void Output::wav(const std::string& path, const std::vector<float>& samples, bool loop) {
    if (!writeWav(file(path, ".wav"), samples)) {
        std::fprintf(stderr, "artgen: cannot write %s.wav\n", path.c_str());
        ok_ = false;
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f s", double(samples.size()) / kSampleRate);
    std::lock_guard lock(mutex_);
    lines_.push_back(path + ".wav  " + secs + (loop ? ", loop" : ""));
}

void Output::removePrevious() const {
    std::ifstream in(std::filesystem::path(dir_) / "MANIFEST.txt");
    std::string line;
    while (std::getline(in, line)) {
        // The path ends at the first double space, so "2D/GamePlay/Race.png  64x64" gives
        // "2D/GamePlay/Race.png".
        std::string path = line.substr(0, line.find("  "));
        // Only files this tool writes: a damaged manifest must not reach outside the folder.
        if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') continue;
        // A file that is already gone is no reason to stop.
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(dir_) / path, ec);
    }
}

bool Output::writeManifest() const {
    std::vector<std::string> sorted;
    {
        std::lock_guard lock(mutex_);
        sorted = lines_;
    }
    // Threads finish in varying order; sorting keeps the manifest the same from run to run.
    std::sort(sorted.begin(), sorted.end());
    std::ofstream out(std::filesystem::path(dir_) / "MANIFEST.txt");
    for (auto& l : sorted) out << l << '\n';
    return bool(out);
}

} // namespace artgen

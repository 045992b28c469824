#pragma once
#include "Canvas.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace artgen {

// Writes generated files under one folder and lists what it wrote; safe to
// use from several threads at once.
class Output {
public:
    explicit Output(std::string dir) : dir_(std::move(dir)) {}
    // path is a resource path without extension ("2D/GamePlay/Race").
    void png(const std::string& path, const Canvas& c);
    void wav(const std::string& path, const std::vector<float>& samples, bool loop);
    bool ok() const { return ok_.load(); }
    // Removes what the last run listed in its manifest, so that a picture
    // that is no longer made does not linger and hide a missing resource.
    void removePrevious() const;
    // "path  WxH" and "path  seconds" lines, sorted.
    bool writeManifest() const;

private:
    std::string file(const std::string& path, const char* ext);
    std::string dir_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::atomic<bool> ok_ = true;
};

} // namespace artgen

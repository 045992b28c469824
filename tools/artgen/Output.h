#pragma once
#include "Canvas.h"

#include <string>
#include <vector>

namespace artgen {

// Writes generated files under one folder and lists what it wrote.
class Output {
public:
    explicit Output(std::string dir) : dir_(std::move(dir)) {}
    // path is a resource path without extension ("2D/GamePlay/Race").
    void png(const std::string& path, const Canvas& c);
    void wav(const std::string& path, const std::vector<float>& samples, bool loop);
    bool ok() const { return ok_; }
    // "path  WxH" and "path  seconds" lines, sorted.
    bool writeManifest() const;

private:
    std::string file(const std::string& path, const char* ext);
    std::string dir_;
    std::vector<std::string> lines_;
    bool ok_ = true;
};

} // namespace artgen

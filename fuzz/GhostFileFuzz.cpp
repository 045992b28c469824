// A ghost file is read back from the data folder, where anything may have
// happened to it: any bytes must be read or refused, read from a file as
// they decode, and a ghost that is read must give finite poses and save and
// read back as many samples.
#include "replay/GhostPath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// One file of this process, rewritten for every input and removed at its end.
struct Scratch {
    std::string path;
    Scratch() {
        char name[] = "/tmp/trundlo-ghost-fuzz-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        path = name;
    }
    ~Scratch() { unlink(path.c_str()); }
};

const std::string& scratchFile() {
    static const Scratch scratch;
    return scratch.path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto path = GhostPath::decode(bytes);
    {
        std::FILE* f = std::fopen(scratchFile().c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
    }
    using State = GhostPath::Loaded::State;
    const GhostPath::Loaded loaded = GhostPath::readFile(scratchFile());
    const State expected = size > GhostPath::kMaxFileBytes ? State::Refused : path ? State::Read : State::Damaged;
    if (loaded.state != expected || loaded.ghost.has_value() != path.has_value()) std::abort();
    if (!path) return 0;
    if (path->size() > GhostPath::kMaxSamples || loaded.ghost->size() != path->size()) std::abort();
    for (float t : {-1.f, 0.f, 0.37f, 5.f, path->runSeconds, 1e9f}) {
        GhostPath::Pose p = path->at(t);
        for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.w})
            if (!std::isfinite(v)) std::abort();
    }
    auto again = GhostPath::decode(path->encode());
    if (!again || again->size() != path->size() || again->truck != path->truck) std::abort();
    return 0;
}

// A ghost file is read back from the data folder, where anything may have
// happened to it: any bytes must be read or refused, and a ghost that is read
// must give finite poses and save and read back as many samples.
#include "replay/GhostPath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto path = GhostPath::decode(std::string(reinterpret_cast<const char*>(data), size));
    if (!path) return 0;
    if (path->size() > GhostPath::kMaxSamples) std::abort();
    for (float t : {-1.f, 0.f, 0.37f, 5.f, path->runSeconds, 1e9f}) {
        GhostPath::Pose p = path->at(t);
        for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.w})
            if (!std::isfinite(v)) std::abort();
    }
    auto again = GhostPath::decode(path->encode());
    if (!again || again->size() != path->size() || again->truck != path->truck) std::abort();
    return 0;
}

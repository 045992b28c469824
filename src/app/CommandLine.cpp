/*
 * Turns the argument list into an Options value, or into an error text and no value. The loop
 * takes one option at a time, fetching the argument after it where the option needs one, and stops
 * at the first bad one. Numbers go through parseNumber, and each option checks its own range.
 * Rules between options are checked after the loop, so the order on the command line does not
 * matter to them.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace app {

const char* usage() {
    return "usage: trundlo [--headless] [--scene NAME] [--frames N] [--seed S] [--data-dir DIR]\n"
           "               [--fullscreen] [--size WxH] [--screenshot FILE.png] [--profile touch|desktop]\n"
           "               [--script FILE] [--asset-dir DIR] [--fps-cap N] [--bench-report FILE]\n"
           "               [--render-scale 0.25..1|auto] [--monkey SEED] [--fixed-time]\n";
}

namespace {
// Succeeds only if the whole string is one number that fits T: "12x", an empty string, a leading
// space or plus, and a minus for an unsigned T are all refused.
template <class T> bool parseNumber(const char* s, T& out) {
    const char* end = s + std::strlen(s);
    auto r = std::from_chars(s, end, out);
    return r.ec == std::errc() && r.ptr == end;
}
// Not every standard library offers from_chars for floats (the browser's does not).
template <> bool parseNumber<float>(const char* s, float& out) {
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // refuse a good number.
    errno = 0;
    out = std::strtof(s, &end);
    // For an empty string end also points at the terminator, hence the check of the first
    // character. isfinite refuses "inf" and "nan", which strtof accepts.
    return *s != '\0' && *end == '\0' && errno == 0 && std::isfinite(out);
}
} // namespace

std::optional<Options> parseCommandLine(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" names a scene
        // "--headless". It moves the loop's own i forward, which keeps the value from being read
        // as an option; call it once per option.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--fixed-time") o.fixedTime = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return std::nullopt;
            o.scene = v;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            // A negative count is refused, so running until quit is had only by leaving the option
            // out; 0 is accepted and runs no frames.
            if (!parseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames takes a whole number of frames";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            if (!parseNumber(v, o.seed)) {
                error = "--seed takes a whole number";
                return std::nullopt;
            }
        } else if (a == "--monkey") {
            const char* v = value("--monkey");
            if (!v) return std::nullopt;
            // emplace makes the seed first, so that parseNumber has somewhere to write. After a
            // failure the half-filled Options is dropped with it.
            if (!parseNumber(v, o.monkey.emplace())) {
                error = "--monkey takes a whole number, the seed of its random play";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--asset-dir") {
            const char* v = value("--asset-dir");
            if (!v) return std::nullopt;
            // May be given more than once; the folders keep the order they were given in.
            o.assetDirs.push_back(v);
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return std::nullopt;
            o.script = v;
        } else if (a == "--bench-report") {
            const char* v = value("--bench-report");
            if (!v) return std::nullopt;
            o.benchReport = v;
        } else if (a == "--fps-cap") {
            const char* v = value("--fps-cap");
            if (!v) return std::nullopt;
            if (!parseNumber(v, o.fpsCap) || o.fpsCap < 0 || o.fpsCap > 1000) {
                error = "--fps-cap takes frames a second from 0 (no cap) to 1000";
                return std::nullopt;
            }
        } else if (a == "--render-scale") {
            const char* v = value("--render-scale");
            if (!v) return std::nullopt;
            // Both fields are set each time, so the last --render-scale wins: "auto" after 0.5
            // puts the fixed scale back to 0, and 0.5 after "auto" clears the flag.
            o.adaptiveScale = std::strcmp(v, "auto") == 0;
            if (o.adaptiveScale) o.renderScale = 0.f;
            else if (!parseNumber(v, o.renderScale) || !(o.renderScale >= 0.25f && o.renderScale <= 1.f)) {
                error = "--render-scale takes a share of the view's size from 0.25 to 1, or auto";
                return std::nullopt;
            }
        } else if (a == "--profile") {
            const char* v = value("--profile");
            if (!v) return std::nullopt;
            o.profile = v;
            if (o.profile != "touch" && o.profile != "desktop") {
                error = "--profile is touch or desktop";
                return std::nullopt;
            }
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return std::nullopt;
            std::string s = v;
            size_t x = s.find('x');
            // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2" for the height, which parseNumber refuses. The sides are compared only once
            // both have parsed.
            if (x == std::string::npos || !parseNumber(s.substr(0, x).c_str(), o.width) ||
                !parseNumber(s.substr(x + 1).c_str(), o.height) || o.width < 64 || o.height < 64 || o.width > 16384 ||
                o.height > 16384) {
                error = "--size takes WIDTHxHEIGHT, for example 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws, so it cannot be --headless (SDL_VIDEODRIVER=offscreen needs no display)";
        return std::nullopt;
    }
    // The monkey run opens no window and attaches no script, so either request would otherwise be
    // silently ignored.
    if (o.monkey && (!o.headless || !o.script.empty())) {
        error = "--monkey plays --headless, without a --script";
        return std::nullopt;
    }
    return o;
}

} // namespace app

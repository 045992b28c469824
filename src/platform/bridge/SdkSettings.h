#pragma once
#include <cstdint>
#include <string>

namespace eng {

// Tuning of the desktop stand-in of the native advertising SDK. Defaults,
// then a JSON file (members named as the fields), then environment
// variables TRUNDLO_SDK_<FIELD> (upper case, e.g. TRUNDLO_SDK_FILLRATE).
// With no ad network behind it the stand-in answers every request as a
// network with no fill does: nothing shows, the failure callback follows.
// A fill rate above 0 shows its stand-in cards, for testing the flows.
struct SdkSettings {
    std::string channel = "xiaomi"; // what "getChannel" answers
    double fillRate = 0.0;          // chance that a request gets an advertisement
    float showDelay = 0.3f;         // request to display, seconds of real time
    float failDelay = 0.5f;         // request to the failure answer
    float closeDelay = 2.f;         // display to the close control appearing
    float rewardSeconds = 5.f;      // length of a rewarded video
    float toastSeconds = 2.f;
    float autoClose = -1.f; // closes a closeable card by itself after this long; < 0 never
    uint64_t seed = 1;      // of the fill decisions

    // Reads the file (when it exists) and the environment over the defaults.
    // A bad file or value is reported in `problems` and skipped.
    static SdkSettings load(const std::string& jsonFile, std::string* problems = nullptr);
    // Applies JSON text; false (with a reason) when it is not an object of known members.
    bool apply(const std::string& jsonText, std::string* problem = nullptr);
};

} // namespace eng

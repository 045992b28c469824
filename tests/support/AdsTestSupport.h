#pragma once
#include "monetisation/AdsMgr.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"
#include "support/TestRuntime.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ads_test {

// The game's activity as the tests see it: every call is written down as
// "method(arg, ...)"; "getChannel" answers the channel.
class RecordingActivity : public eng::NativeObject {
public:
    std::string channel = "xiaomi";
    std::vector<std::string> calls;

    std::string call(const std::string& method, const eng::NativeArgs& args) override {
        std::string s = method + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) s += ", ";
            if (auto* t = std::get_if<std::string>(&args[i])) s += "\"" + *t + "\"";
            else if (auto* n = std::get_if<int>(&args[i])) s += std::to_string(*n);
            else s += "[list]";
        }
        calls.push_back(s + ")");
        return method == "getChannel" ? channel : std::string();
    }
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
    // Calls other than the channel question and the initialisations.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.rfind("getChannel", 0) != 0 && c.rfind("init", 0) != 0) out.push_back(c);
        return out;
    }
};

class PlayerStub : public eng::NativeObject {
public:
    explicit PlayerStub(std::shared_ptr<eng::NativeObject> a) : activity(std::move(a)) {}
    std::string call(const std::string&, const eng::NativeArgs&) override { return {}; }
    std::shared_ptr<eng::NativeObject> staticObject(const std::string& field) override {
        return field == eng::NativeBridge::kActivityField ? activity : nullptr;
    }
    std::shared_ptr<eng::NativeObject> activity;
};

inline std::shared_ptr<RecordingActivity> installActivity(eng::Runtime& rt, const std::string& channel = "xiaomi") {
    auto activity = std::make_shared<RecordingActivity>();
    activity->channel = channel;
    rt.service<eng::NativeBridge>().registerClass(eng::NativeBridge::kPlayerClass,
                                                  std::make_shared<PlayerStub>(activity));
    return activity;
}

inline std::string payload(const std::string& param, const std::string& type = "ad", const std::string& msg = "m") {
    return nlohmann::json{{"type", type}, {"param", param}, {"msg", msg}}.dump();
}

// Sends a callback as the native side does and lets the next frame deliver it.
inline void answer(eng::Runtime& rt, const std::string& callback, const std::string& json) {
    rt.postMessage("SDKManager", callback, json);
    rt.frame(1.f / 60.f);
}

// Runs frames of 1/60 s until the given seconds of game time have passed.
inline void runSeconds(eng::Runtime& rt, double seconds) {
    double end = rt.time().time + seconds - 1e-6;
    while (rt.time().time < end) rt.frame(1.f / 60.f);
}

} // namespace ads_test

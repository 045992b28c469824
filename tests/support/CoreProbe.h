/*
 * Writes frame callbacks and named operations as "label.what" into one journal that all probes
 * share, so that a test can compare their order across objects. describe() gives the fields and
 * both operations the names they are reached by.
 */
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

// A behaviour that records every callback it gets, for frame-order tests.
class CoreProbe : public eng::Behaviour {
public:
    // Not owned: whoever sets it keeps the vector alive while probes run. Null turns recording
    // off, though bump() still counts.
    static std::vector<std::string>* journal;
    std::string label = "probe";
    int count = 0;
    float speed = 0.f;
    eng::ObjectRef target;
    std::vector<eng::ObjectRef> targets;

    void note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void bump() {
        ++count;
        note("bump");
    }
    // With the default label, say("hi") records "probe.say:hi".
    void say(const std::string& text) { note("say:" + text); }

    static void describe(eng::TypeBuilder<CoreProbe>& t) {
        t.field("label", &CoreProbe::label)
            .field("count", &CoreProbe::count)
            .field("speed", &CoreProbe::speed)
            .field("target", &CoreProbe::target)
            .field("targets", &CoreProbe::targets)
            .field("enabled", &CoreProbe::enabled)
            .op("bump", &CoreProbe::bump)
            .op("say", &CoreProbe::say);
    }
};

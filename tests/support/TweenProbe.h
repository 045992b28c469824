/*
 * Logs the operations invoked on it in call order, repeats included; say keeps its argument, so
 * say("hi") leaves the entry "say:hi".
 */
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

// Counts the operations called on it by name.
class TweenProbe : public eng::Behaviour {
public:
    std::vector<std::string> calls;
    void done() { calls.push_back("done"); }
    void say(const std::string& text) { calls.push_back("say:" + text); }
    static void describe(eng::TypeBuilder<TweenProbe>& t) {
        t.op("done", &TweenProbe::done).op("say", &TweenProbe::say);
    }
};

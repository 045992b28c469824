/*
 * Checks that the runtime calls its services by phase and not in the order they were added, also
 * when one is added or replaced in the middle of a step. Recorder services write their hooks to a
 * journal owned by the test, which adds them, runs one frame, shuts down and compares the entries.
 */
#include "platform/core/Runtime.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Notes each hook it sees as "name.hook".
template <eng::ServicePhase P> class Recorder : public eng::Service {
public:
    // The phase is part of the type, so recorders of different phases are distinct services, while
    // a second one of the same phase takes the first one's place.
    Recorder(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    eng::ServicePhase phase() const override { return P; }
    void sampleInput(eng::Runtime&) override { note("input"); }
    void present(eng::Runtime&) override { note("present"); }
    void shutdown(eng::Runtime&) override { note("shutdown"); }

private:
    void note(const char* hook) { journal_.push_back(name_ + "." + hook); }
    std::string name_;
    // Borrowed from the test: it must still exist whenever a hook runs.
    Journal& journal_;
};
using DisplayRecorder = Recorder<eng::ServicePhase::Display>;
using NativeRecorder = Recorder<eng::ServicePhase::Native>;
using InputRecorder = Recorder<eng::ServicePhase::Input>;

TEST(ServiceOrder, ServicesMadeInReverseRunByTheirPhase) {
    auto rt = testing_support::makeTestRuntime();
    Journal journal;
    rt->addService(std::make_unique<DisplayRecorder>("display", journal));
    rt->addService(std::make_unique<NativeRecorder>("native", journal));
    rt->addService(std::make_unique<InputRecorder>("input", journal));
    rt->frame(1.f / 60.f);
    rt->shutdown();
    // One hook runs through all three services before the next hook begins, and shutdown keeps the
    // same phase order instead of reversing it.
    EXPECT_EQ(journal, (Journal{"input.input", "native.input", "display.input", "input.present", "native.present",
                                "display.present", "input.shutdown", "native.shutdown", "display.shutdown"}));
}

// From inside its hooks, makes a service of an earlier phase and replaces one of a later phase.
class Maker : public eng::Service {
public:
    explicit Maker(Journal& journal) : journal_(journal) {}
    eng::ServicePhase phase() const override { return eng::ServicePhase::Simulation; }
    void sampleInput(eng::Runtime& rt) override {
        journal_.push_back("maker.input");
        if (!rt.findService<InputRecorder>()) rt.addService(std::make_unique<InputRecorder>("late", journal_));
    }
    void present(eng::Runtime& rt) override {
        journal_.push_back("maker.present");
        // Display comes after Simulation in a step, so the old recorder is replaced before its own
        // turn and never notes present.
        rt.addService(std::make_unique<DisplayRecorder>("new", journal_));
    }

private:
    Journal& journal_;
};

TEST(ServiceOrder, ServicesMadeOrReplacedDuringAStepTakeTheirPlace) {
    auto rt = testing_support::makeTestRuntime();
    Journal journal;
    rt->addService(std::make_unique<DisplayRecorder>("old", journal));
    rt->addService(std::make_unique<Maker>(journal));
    rt->frame(1.f / 60.f);
    // The one made during the input step joins from the next step on, in
    // front; the replaced one is reached through its replacement at once.
    EXPECT_EQ(journal, (Journal{"maker.input", "old.input", "late.present", "maker.present", "new.present"}));
    journal.clear();
    rt->shutdown();
    // Maker notes no shutdown, and the replaced recorder gets none either: neither list holds
    // old.shutdown.
    EXPECT_EQ(journal, (Journal{"late.shutdown", "new.shutdown"}));
}

} // namespace

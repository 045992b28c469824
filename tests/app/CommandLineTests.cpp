/*
 * Feeds argument lists to the command line parser and checks the options it returns, their
 * defaults, and that each bad list yields no options but an error text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<app::Options> parse(std::vector<std::string> args, std::string& error) {
    // The parser gets a program name first, as a real argv has.
    args.insert(args.begin(), "trundlo");
    std::vector<char*> argv;
    // These pointers reach into args, which must not grow or change from here on.
    for (auto& a : args) argv.push_back(a.data());
    return app::parseCommandLine(int(argv.size()), argv.data(), error);
}

TEST(CommandLine, FrameCapRenderScaleAndBenchReport) {
    std::string error;
    auto defaults = parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->fpsCap, 60);
    EXPECT_EQ(defaults->renderScale, 0.f);
    EXPECT_TRUE(defaults->benchReport.empty());
    EXPECT_FALSE(defaults->fixedTime);
    EXPECT_TRUE(parse({"--fixed-time"}, error)->fixedTime);

    auto set = parse({"--fps-cap", "0", "--render-scale", "0.75", "--bench-report", "/tmp/r.txt"}, error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->fpsCap, 0);
    // 0.75 is exact in binary, so plain equality holds.
    EXPECT_EQ(set->renderScale, 0.75f);
    EXPECT_EQ(set->benchReport, "/tmp/r.txt");
    EXPECT_FALSE(defaults->adaptiveScale);
    auto adaptive = parse({"--render-scale", "auto"}, error);
    ASSERT_TRUE(adaptive) << error;
    EXPECT_TRUE(adaptive->adaptiveScale);
    EXPECT_EQ(adaptive->renderScale, 0.f);

    // Covers values out of range, values that are not numbers, and options whose value is absent.
    const std::vector<std::vector<std::string>> bad = {
        {"--fps-cap", "-1"},       {"--fps-cap", "fast"},     {"--fps-cap"},      {"--render-scale", "0.1"},
        {"--render-scale", "1.5"}, {"--render-scale", "nan"}, {"--bench-report"},
    };
    for (const auto& args : bad) {
        // Cleared so that a message from the previous list cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parse(args, error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

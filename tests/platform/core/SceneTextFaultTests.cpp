#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

// Faults the JSON reader reports in its own way still end as one load error.
TEST(SceneTextFaults, NumberTooLargeIsALoadErrorAndTheSceneStays) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("a.json", R"({"objects":[{"name":"kept"}]})", "A"));
    std::string huge(400, '1');
    EXPECT_FALSE(rt->loadFromText("b.json", R"({"objects":[{"name":"x"},)" + huge + "]}", "B"));
    EXPECT_NE(rt->lastError().find("b.json"), std::string::npos) << rt->lastError();
    EXPECT_EQ(rt->sceneName(), "A");
    EXPECT_NE(rt->find("kept"), nullptr);
}

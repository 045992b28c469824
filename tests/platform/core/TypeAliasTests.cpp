// A renamed class answers to its data name and to its class name; files keep
// loading whichever they use, and the data name stays the type's name.
#include "support/TestRuntime.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

// The member and its data field have different names, so a scene must say "wheelCount" to set
// wheels, whichever type name it uses.
class RenamedProbe : public eng::Behaviour {
public:
    int wheels = 0;
    static void describe(eng::TypeBuilder<RenamedProbe>& t) { t.field("wheelCount", &RenamedProbe::wheels); }
};
ENG_REGISTER_COMPONENT(RenamedProbe, "renamed_probe");

namespace {

// Comparing TypeInfo addresses proves that both names lead to a single entry; two entries with
// equal contents would fail. names() must list that entry under the data name alone.
TEST(TypeAlias, BothNamesFindTheOneTypeWhoseNameIsTheDataName) {
    auto& registry = eng::TypeRegistry::instance();
    const eng::TypeInfo* byData = registry.find("renamed_probe");
    ASSERT_NE(byData, nullptr);
    EXPECT_EQ(registry.find("RenamedProbe"), byData);
    EXPECT_EQ(byData->name, "renamed_probe");
    EXPECT_EQ(byData->className, "RenamedProbe");
    EXPECT_EQ(registry.find<RenamedProbe>(), byData);
    const auto names = registry.names();
    EXPECT_NE(std::find(names.begin(), names.end(), "renamed_probe"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "RenamedProbe"), names.end()) << "names() lists data names";
}

// The two objects spell the type differently but use the same field name. The component loaded as
// "RenamedProbe" is also found when asked for by its data name.
TEST(TypeAlias, ASceneLoadsEitherNameWithTheDataFieldNames) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("alias.json", R"({"objects":[
        {"name":"old","components":[{"type":"renamed_probe","wheelCount":4}]},
        {"name":"new","components":[{"type":"RenamedProbe","wheelCount":6}]}]})",
                                 "Alias"));
    auto* a = rt->find("old")->getComponent<RenamedProbe>();
    auto* b = rt->find("new")->getComponent<RenamedProbe>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->wheels, 4);
    EXPECT_EQ(b->wheels, 6);
    EXPECT_EQ(rt->find("new")->getComponent("renamed_probe"), b);
    EXPECT_EQ(&b->type(), &a->type());
}

// Each pair holds the name used in data files and the C++ class name. Both must give the same
// entry, and its name must stay the data one, so renaming a class in code does not disturb
// existing files.
TEST(TypeAlias, AGameClassKeepsItsDataNameAndAnswersToItsNewName) {
    auto& registry = eng::TypeRegistry::instance();
    const struct {
        const char* data;
        const char* code;
    } renamed[] = {{"HudCameraScript", "LevelHud"},
                   {"Rotation", "SteeringWheel"},
                   {"driveAuto", "SelfDrivingTruck"},
                   {"heli-land", "HeliTouchdown"},
                   {"waypoints", "WaypointCar"}};
    for (const auto& r : renamed) {
        const eng::TypeInfo* info = registry.find(r.data);
        ASSERT_NE(info, nullptr) << r.data;
        EXPECT_EQ(registry.find(r.code), info) << r.code;
        EXPECT_EQ(info->name, r.data);
    }
}

} // namespace

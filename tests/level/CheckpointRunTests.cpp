// Level 9 is a checkpoint run: the arrow above the truck is list and pointer
// in one, and the gates' balls bob.
#include "support/LevelBot.h"
#include "support/LevelRunOf.h"

#include "level/ArrowScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using levelbot::Driver;
using levelbot::LevelBot;
using levelbot::Profile;

TEST(Level9, TheArrowCountsTheTenGatesInTurnAndTheirBallsBob) {
    Driver d(1, 1, 9, Profile::Keyboard);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    eng::Transform* arrow = d.truck->transform().find("Objective Arrow");
    ASSERT_TRUE(arrow);
    auto* list = arrow->object().getComponent<ArrowScript>();
    ASSERT_TRUE(list);
    d.frame(); // the chosen truck's parts start with its first frame
    ASSERT_EQ(list->waypoints.size(), size_t(ArrowScript::kTargets));
    for (const auto& gate : list->waypoints) {
        ASSERT_TRUE(gate) << "a slot without its gate";
        EXPECT_TRUE(gate->compareTag("Target"));
    }
    eng::Transform* ball = list->waypoints[0]->transform().find("Marker Mount/Marker");
    ASSERT_TRUE(ball);
    float low = 1e9f, high = -1e9f, worstAim = 1.f;
    std::vector<int> order{list->index()};
    size_t hidden = 0;
    d.beforeFrame = [&] {
        if (list->index() != order.back()) order.push_back(list->index());
        hidden = size_t(std::count_if(list->waypoints.begin(), list->waypoints.end(),
                                      [](const eng::ObjectRef& gate) { return !gate->activeSelf(); }));
        if (list->index() == 0) {
            low = std::min(low, ball->localPosition().y);
            high = std::max(high, ball->localPosition().y);
        }
        if (eng::SceneObject* at = list->current()) {
            glm::vec3 to = at->transform().position() - arrow->position();
            if (glm::length(to) > 10.f) worstAim = std::min(worstAim, glm::dot(arrow->forward(), glm::normalize(to)));
        }
    };
    LevelBot bot(d);
    levelbot::Result r = bot.drive(int(levelRunOf(*d.hud).countdown() * 60.f) + 600);
    ASSERT_EQ(r.gameOver, "LevelComplete") << "stopped at road point " << d.lineIndex;
    // Each gate met once, in the order of the road; after the last the list turns to the first again.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(hidden, size_t(ArrowScript::kTargets)) << "a gate met stays hidden";
    EXPECT_GT(worstAim, 0.99f) << "the arrow turned away from its gate";
    // Between where it stands and 2 m above its mount: half a metre down and back.
    EXPECT_NEAR(high, 2.5f, 0.02f);
    EXPECT_NEAR(low, 2.f, 0.02f);
}

} // namespace

#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/UiText.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;
}

// Pays the free-cash offer that FreeCashScript records: while "FreeCashAdds"
// is 1 it asks the bridge for the rewarded video, once per visit of the
// screen; when the video has been watched to the end it adds `amount` to
// "TotalEarning" and writes "FreeCashAdds" 0, so the offer pays once. When
// no video can be had the bridge says so and the offer comes back unpaid.
class FreeCashReward : public eng::Behaviour {
public:
    int amount = 100;
    // The offer dialog's text; told what the player gets.
    eng::Ref<eng::UiText> offerText;

    static void describe(eng::TypeBuilder<FreeCashReward>& t);

    void start() override;
    void update() override;

    std::string offerLine() const;

private:
    bool requested_ = false;
};

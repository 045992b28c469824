#pragma once
#include <optional>
#include <string_view>

namespace eng {

// The standard ease curves (after Robert Penner). Each maps progress 0..1 to
// an eased progress that starts at 0 and ends at 1 (back and elastic
// overshoot in between).
// clang-format off
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

float ease(Ease curve, float t);

// Names as scenes and scripts write them: "linear", "easeInQuad", "easeOutBack", ...
std::string_view easeName(Ease curve);
std::optional<Ease> easeFromName(std::string_view name);

} // namespace eng

/*
 * Computes the ease curves and converts between them and their text names. Most families are
 * written once in their "in" form, and the out() and inOut() helpers derive the other two by
 * mirroring; bounce starts from its "out" form instead. ease() settles both ends before choosing a
 * curve, so the formulas only handle progress strictly between 0 and 1.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Four parabolas joined where each reaches 1. The factor 7.5625 is 2.75 squared, so the first arc
// hits 1 at t = 1 / 2.75; the next ones dip to 0.75, 0.9375 and 0.984375 at their middles.
float outBounce(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// In, out and in-out forms of a curve given by its "in" form.
template <class In> float inOut(In in, float t) {
    // The first half is the "in" curve at half size, the second its mirror image. For a square, t
    // = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? 0.5f * in(2.f * t) : 1.f - 0.5f * in(2.f - 2.f * t);
}
template <class In> float out(In in, float t) {
    // Turns the curve by half a turn about its centre: for a square, t = 0.25 gives 1 - 0.5625 =
    // 0.4375. Applying it to an "out" form gives the "in" form back, which InBounce uses.
    return 1.f - in(1.f - t);
}

// A sine wave whose height grows as 2^(10u) towards the end. The shift s of a quarter period puts
// a peak at t = 1, where the result is 1.
float inElastic(float t, float period) {
    float s = period / 4.f;
    float u = t - 1.f;
    return -std::pow(2.f, 10.f * u) * std::sin((u - s) * 2.f * kPi / period);
}

// The order must match enum Ease, because easeName() indexes this table with the enum value and
// easeFromName() casts the index back. A new curve needs its place in both, and a larger array
// size.
constexpr std::array<std::string_view, 31> kNames = {
    "linear",          "easeInQuad",    "easeOutQuad",    "easeInOutQuad",    "easeInCubic",  "easeOutCubic",
    "easeInOutCubic",  "easeInQuart",   "easeOutQuart",   "easeInOutQuart",   "easeInQuint",  "easeOutQuint",
    "easeInOutQuint",  "easeInSine",    "easeOutSine",    "easeInOutSine",    "easeInExpo",   "easeOutExpo",
    "easeInOutExpo",   "easeInCirc",    "easeOutCirc",    "easeInOutCirc",    "easeInBack",   "easeOutBack",
    "easeInOutBack",   "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeInBounce", "easeOutBounce",
    "easeInOutBounce",
};
} // namespace

float ease(Ease curve, float t) {
    // Every curve meets its ends exactly, whatever rounding does in between.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    auto pow = [](float n) { return [n](float x) { return std::pow(x, n); }; };
    auto sine = [](float x) { return 1.f - std::cos(x * kPi / 2.f); };
    auto expo = [](float x) { return x <= 0.f ? 0.f : std::pow(2.f, 10.f * (x - 1.f)); };
    auto circ = [](float x) { return 1.f - std::sqrt(std::max(0.f, 1.f - x * x)); };
    // The result is negative while x is below s / (s + 1), about 0.63 for kBack, which makes the
    // pull back before the move.
    auto back = [](float s) { return [s](float x) { return x * x * ((s + 1.f) * x - s); }; };
    switch (curve) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return out(pow(2.f), t);
    case Ease::InOutQuad: return inOut(pow(2.f), t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return out(pow(3.f), t);
    case Ease::InOutCubic: return inOut(pow(3.f), t);
    case Ease::InQuart: return std::pow(t, 4.f);
    case Ease::OutQuart: return out(pow(4.f), t);
    case Ease::InOutQuart: return inOut(pow(4.f), t);
    case Ease::InQuint: return std::pow(t, 5.f);
    case Ease::OutQuint: return out(pow(5.f), t);
    case Ease::InOutQuint: return inOut(pow(5.f), t);
    case Ease::InSine: return sine(t);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InExpo: return expo(t);
    case Ease::OutExpo: return out(expo, t);
    case Ease::InOutExpo: return inOut(expo, t);
    case Ease::InCirc: return circ(t);
    case Ease::OutCirc: return out(circ, t);
    case Ease::InOutCirc: return inOut(circ, t);
    case Ease::InBack: return back(kBack)(t);
    case Ease::OutBack: return out(back(kBack), t);
    case Ease::InOutBack: return inOut(back(kBack * 1.525f), t);
    case Ease::InElastic: return inElastic(t, 0.3f);
    case Ease::OutElastic: return out([](float x) { return inElastic(x, 0.3f); }, t);
    case Ease::InOutElastic: return inOut([](float x) { return inElastic(x, 0.45f); }, t);
    case Ease::InBounce: return out(outBounce, t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return inOut([](float x) { return 1.f - outBounce(1.f - x); }, t);
    }
    return t;
}

std::string_view easeName(Ease curve) {
    return kNames[size_t(curve)];
}

// The match is exact, including case; an unknown name gives no value, so the caller chooses the
// fallback.
std::optional<Ease> easeFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return Ease(i);
    return std::nullopt;
}

} // namespace eng

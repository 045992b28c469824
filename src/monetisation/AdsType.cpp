/*
 * Turns an advertisement request type into the name used in logs and the native method it calls.
 * Both public functions go through one bounds-checked lookup in a constant table and differ in
 * what they fall back to for a number outside it.
 */
#include "monetisation/AdsType.h"

#include <array>

namespace {

struct TypeEntry {
    const char* name;
    const char* method;
};

// The position in the table is the enum's number, so the rows must keep the enum's order:
// ShowReward is 6, and row 6 holds showRewardVideo. A new type needs its row here and a larger
// array size.
constexpr std::array<TypeEntry, 21> kTypes = {{
    {"Null", ""},
    {"ShowBanner", "showBanner"},
    {"CloseBanner", "closeBanner"},
    {"ShowNativeBanner", "showNativeBanner"},
    {"CloseNativeBanner", "closeNativeBanner"},
    {"ShowInterstitialAd", "showInterstitialAd"},
    {"ShowReward", "showRewardVideo"},
    {"ShowFullScreenVideo", "showFullVideo"},
    {"ShowNativeInterstitialAd", "showNativeInterstitialAd"},
    {"ShowSplashAd", "showSplashAd"},
    {"ShowMultipleNativeInterstitialAd", "showMultipleNativeInterstitialAd"},
    {"ShowNativePatch", "showNativePatch"},
    {"CloseNativePatch", "closeNativePatch"},
    {"ShowWaterFallBanner", "showWaterFallBannerAd"},
    {"CloseWaterFallBanner", "closeWaterFallBannerAd"},
    {"ShowWaterFallInterstitialAd", "showWaterFallInterstitialAd"},
    {"ShowWaterFallReward", "showWaterFallRewardAd"},
    {"ShowWaterFallPatch", "showWaterFallPatchAd"},
    {"CloseWaterFallPatch", "closeWaterFallPatchAd"},
    {"ShowWaterFallFloatIconAd", "showWaterFallFloatIconAd"},
    {"CloseWaterFallFloatIconAd", "closeWaterFallFloatIconAd"},
}};

const TypeEntry* entry(AdsType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < int(kTypes.size()) ? &kTypes[size_t(i)] : nullptr;
}

} // namespace

std::string adsTypeName(AdsType type) {
    const TypeEntry* e = entry(type);
    return e ? e->name : std::to_string(static_cast<int>(type));
}

const char* adsTypeMethod(AdsType type) {
    const TypeEntry* e = entry(type);
    return e ? e->method : "";
}

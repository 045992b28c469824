#pragma once
#include <string>

// Advertisement request types, in the numbering the native SDK expects.
enum class AdsType {
    Null = 0,
    ShowBanner = 1,
    CloseBanner = 2,
    ShowNativeBanner = 3,
    CloseNativeBanner = 4,
    ShowInterstitialAd = 5,
    ShowReward = 6,
    ShowFullScreenVideo = 7,
    ShowNativeInterstitialAd = 8,
    ShowSplashAd = 9,
    ShowMultipleNativeInterstitialAd = 10,
    ShowNativePatch = 11,
    CloseNativePatch = 12,
    ShowWaterFallBanner = 13,
    CloseWaterFallBanner = 14,
    ShowWaterFallInterstitialAd = 15,
    ShowWaterFallReward = 16,
    ShowWaterFallPatch = 17,
    CloseWaterFallPatch = 18,
    ShowWaterFallFloatIconAd = 19,
    CloseWaterFallFloatIconAd = 20,
};

// The type's name as logged; a value outside the table logs as its number.
std::string adsTypeName(AdsType type);
// The native method a type calls; empty for Null and values outside the table.
const char* adsTypeMethod(AdsType type);

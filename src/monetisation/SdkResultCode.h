/*
 * Holds compile-time integers only, with no state: the hundreds digit groups them by step, 1 for
 * initialisation, 3 for login and 4 for verification, so 320 is a login outcome and 411 a
 * verification outcome.
 */
#pragma once

// Result codes of the native SDK's initialisation, login and real-name checks.
struct SdkResultCode {
    static constexpr int CODE_INIT_SDK_ACTIVITY_SUCCESS = 101;
    static constexpr int CODE_INIT_SDK_ACTIVITY_FAILED = 110;
    static constexpr int CODE_LOGIN_SUCCESS = 301;
    static constexpr int CODE_LOGIN_FAILED = 310;
    static constexpr int CODE_LOGIN_CANCEL = 320;
    static constexpr int CODE_VERIFIED_SUCCESS_18_TO_MAX = 401;
    static constexpr int CODE_VERIFIED_SUCCESS_16_TO_18 = 402;
    static constexpr int CODE_VERIFIED_SUCCESS_0_TO_16 = 403;
    static constexpr int CODE_VERIFIED_FAILED_RESUME_GAME = 410;
    static constexpr int CODE_VERIFIED_FAILED_STOP_GAME = 411;
};

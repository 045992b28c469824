#pragma once
#include <optional>
#include <string>

// Payloads of the SDK's callbacks, filled from JSON text by member name.
// Members are texts; a missing one (or one that is not a text) stays empty.

// Advertisement callbacks.
struct CallBackJson {
    std::string type;
    std::string param; // placement number in decimal
    std::string msg;
    // Empty when the text is not a JSON object.
    static std::optional<CallBackJson> read(const std::string& json);
};

// Payment callbacks.
struct payCallBackInfo {
    std::string param;
    std::string msg;
    static std::optional<payCallBackInfo> read(const std::string& json);
};

// Login and real-name results; no callback of the game receives them yet.
struct loginOrRealNameCallBackInfo {
    std::string code;
    std::string msg;
};
struct callBackInfo {
    std::string type;
    std::string param;
    std::string msg;
};

// A decimal int: optional sign, digits, surrounding white space allowed;
// empty when the text is anything else or out of range.
std::optional<int> parseDecimalInt(const std::string& text);

#pragma once
#include <string>

// Analytics event types; the SDK defines the values, the game names none.
enum class TDDataType : int {};

// One entry of the analytics event table: which event id a type reports as.
struct TDDataItem {
    TDDataType type{};
    std::string evtId;
};

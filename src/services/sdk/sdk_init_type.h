#pragma once
// Start-up reports of the SDKs on the event center: the event `SDKInitType::InitSuccess` with
// the SDK that started as its argument.
#include <string_view>

enum class SDKInitType { InitSuccess = 0 };

enum class SDKInitSuccessType {
    AfInitSuccess = 0,
    PayInitSuccess = 1,
    RewardInitSuccess = 2,
    InsertInitSuccess = 3,
    BannerInitSuccess = 4,
};

inline std::string_view EnumName(SDKInitType e) {
    switch (e) {
        case SDKInitType::InitSuccess: return "InitSuccess";
    }
    return "SDKInitType";
}

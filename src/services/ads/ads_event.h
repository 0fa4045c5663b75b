#pragma once
// Broadcast on the event center, without arguments, whenever a stored count of seen
// interstitials or rewarded videos changes.
#include <string_view>

enum class AdsEvent { 广告次数变化 = 0 };

inline std::string_view EnumName(AdsEvent e) {
    switch (e) {
        case AdsEvent::广告次数变化: return "广告次数变化";
    }
    return "AdsEvent";
}

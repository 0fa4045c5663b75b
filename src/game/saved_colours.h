#pragma once
// Colours as the game's save files hold them: a list of [r, g, b, a] lists, channels 0..1.
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/color.h"

namespace saved_colours {
inline nlohmann::ordered_json ToJson(const std::vector<Color>& colours) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Color& c : colours) list.push_back({c.r, c.g, c.b, c.a});
    return list;
}

/// Throws nlohmann::json's exceptions for anything but a list of four-number lists.
inline std::vector<Color> FromJson(const nlohmann::ordered_json& list) {
    std::vector<Color> colours;
    for (const auto& c : list) {
        if (!c.is_array() || c.size() != 4) throw nlohmann::json::type_error::create(302, "a colour is not four numbers", &c);
        colours.push_back({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()});
    }
    return colours;
}
}  // namespace saved_colours

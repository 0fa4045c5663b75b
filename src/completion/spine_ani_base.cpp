/*
 * Colours the slots of a skeleton for one picture. The spine table gives an ordered list of slot
 * groups, and a colour list of the same length comes from the caller, from the preferences or from
 * the table's defaults, in that order of choice. Group and colour are matched by position alone. A
 * call with colours writes the preference that later calls without colours read, so one sketch can
 * show a character as the player painted it in another picture.
 */
#include "completion/spine_ani_base.h"

#include <nlohmann/json.hpp>

#include "data/global_excel_data.h"
#include "data/parsing/string_utility.h"
#include "data/unity_data.h"
#include "game/color_utils.h"
#include "platform/core/log.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

// The pieces are copied into strings, so the result does not depend on the lifetime of `text` or
// of the one-character view on `separator`.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    for (std::string_view piece : StringUtility::Split(text, std::string_view(&separator, 1)))
        parts.emplace_back(piece);
    return parts;
}

}  // namespace

// A missing row and an absent or empty fill_slots all give an empty list, without a log entry.
std::vector<std::vector<std::string>> SpineAniBase::SlotGroups(int svgId) {
    std::vector<std::vector<std::string>> groups;
    const auto* row = GlobalExcelData::spineConfig.GetSpineConfigExcelItem(svgId);
    const std::string slots = row && row->fill_slots ? *row->fill_slots : std::string();
    if (slots.empty()) return groups;
    for (const std::string& group : Split(slots, ';')) groups.push_back(Split(group, '&'));
    return groups;
}

// The list is used whole or not at all. Colours are matched to groups by position, so dropping one
// bad entry would shift all later colours to the wrong slots.
std::vector<Color> SpineAniBase::SavedColors(int svgId) {
    const std::string key = SelectedColorsKey(svgId);
    // Reading must not store anything: the key stays absent until the picture is completed.
    if (!UnityData::HasKey(key)) return {};
    const std::string text = UnityData::GetString(key, "");
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // which is tested below.
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    std::vector<Color> colors;
    if (list.is_discarded() || !list.is_array()) {
        if (!text.empty()) Debug::LogError("Saved colours under " + key + " are not a JSON list: " + text);
        return colors;
    }
    for (const auto& entry : list) {
        if (!entry.is_string()) {
            Debug::LogError("Saved colours under " + key + " hold a value that is not a colour text");
            return {};
        }
        try {
            colors.push_back(ColorUtils::HexToColor(entry.get<std::string>()));
        } catch (const std::exception&) {
            Debug::LogError("Saved colours under " + key + " hold \"" + entry.get<std::string>() + "\", not a colour");
            return {};
        }
    }
    return colors;
}

bool SpineAniBase::SetSvgSlotColor(int svgId, SkeletonAnimation* spine, const std::vector<Color>* colors) {
    const auto groups = SlotGroups(svgId);
    std::vector<Color> list;
    if (colors) {
        // Created explicitly as an array, so an empty list is stored as "[]" and not as "null".
        // The save comes before the checks below, so the colours are kept even when the skeleton
        // cannot be coloured.
        nlohmann::json saved = nlohmann::json::array();
        for (const Color& c : *colors) saved.push_back(ColorUtils::ColorToHex(Color32(c)));
        UnityData::SetString(SelectedColorsKey(svgId), saved.dump());
        list = *colors;
    } else {
        list = SavedColors(svgId);
        if (list.empty()) {
            const auto* row = GlobalExcelData::spineConfig.GetSpineConfigExcelItem(svgId);
            const std::string defaults = row && row->fill_colors ? *row->fill_colors : std::string();
            try {
                if (!defaults.empty())
                    for (const std::string& hex : Split(defaults, ';')) list.push_back(ColorUtils::HexToColor(hex));
            } catch (const std::exception&) {
                Debug::LogError("Spine配置 row " + std::to_string(svgId) + ": fill_colors \"" + defaults +
                                "\" is not RRGGBB;...");
                // Drops the colours read before the bad one. The count check below then refuses
                // the picture if it has any groups.
                list.clear();
            }
        }
    }
    // Two empty lists count as equal, so a picture without groups and colours passes here and
    // nothing is coloured.
    if (groups.size() != list.size()) {
        Debug::LogError("spine颜色数" + std::to_string(groups.size()) + "和svg填色数" + std::to_string(list.size()) +
                        "不相等");
        return false;
    }
    if (!spine || !spine->skeleton()) return false;
    // With groups {a, b} and {c} and the colours red and blue, a and b turn red and c turns blue.
    // An unknown slot name is logged and skipped; the others are still coloured and the result
    // stays true.
    for (size_t k = 0; k < groups.size(); ++k) {
        for (const std::string& name : groups[k]) {
            Slot* slot = spine->skeleton()->FindSlot(name);
            if (!slot) {
                Debug::LogError("Skeleton " + spine->skeleton()->data().name + " has no slot \"" + name +
                                "\" (picture " + std::to_string(svgId) + ")");
                continue;
            }
            // Alpha is fixed at 1, whatever alpha the chosen or saved colour carries.
            slot->color = Color{list[k].r, list[k].g, list[k].b, 1};
        }
    }
    return true;
}

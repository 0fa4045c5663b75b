#pragma once
// The six configuration tables of the game, loaded once at start-up (by the loading panel)
// from the data assets the table generator compiled into the game, and kept for the life of
// the process. Readers look rows up by id and never change them; an id that no row has reads
// as null (or 0 for an integer column).
//
//   GlobalExcelData::Init();
//   int svg = GlobalExcelData::levelConfig.GetSvg_id(12);
//   if (const auto* row = GlobalExcelData::svgConfig.GetSvgConfigExcelItem(svg)) ...
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/tables/atlas_config_excel_data.h"
#include "data/tables/bill_excel_data.h"
#include "data/tables/bubbles_excel_data.h"
#include "data/tables/level_config_excel_data.h"
#include "data/tables/spine_config_excel_data.h"
#include "data/tables/svg_config_excel_data.h"

class GlobalExcelData final {
public:
    static inline LevelConfigExcelData levelConfig;    // "G关卡配置": album levels and their pictures
    static inline SvgConfigExcelData svgConfig;        // "Svg配置": per picture, by svg id
    static inline BubblesExcelData bubblesConfig;      // "Q气泡配置表": speech bubbles
    static inline BillExcelData billConfig;            // "J结算语言配置表": completion remarks
    static inline AtlasConfigExcelData atlasConfig;    // "T图集配置表": album titles
    static inline SpineConfigExcelData spineConfig;    // "Spine配置": completion animation slots
    /// Put before every asset name.
    static inline std::string assetsPath;

    /// Loads the six tables in order, builds their indexes and fills the random bubble pool
    /// right after the bubble table. A missing or unreadable asset, or an id found twice in one
    /// table, throws ExcelDataError and stops there.
    static void Init();

    /// Where asset texts come from, by name: the compiled-in assets by default. Tests install
    /// their own; an empty function restores the default.
    using AssetSource = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetAssetSource(AssetSource source);

private:
    template <class Assignment>
    static auto Load(std::string_view name);
    static inline AssetSource source_;
};

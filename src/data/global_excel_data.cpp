/*
 * Turns asset names into indexed tables: Load finds the text, has the table's assignment class
 * build the rows and then indexes them. Init assigns the results one at a time, so a throw leaves
 * the tables loaded before it in place.
 */
#include "data/global_excel_data.h"

#include "data/bubble_manager.h"
#include "data/table_assets.h"
#include "platform/core/string_format.h"

void GlobalExcelData::SetAssetSource(AssetSource source) { source_ = std::move(source); }

template <class Assignment>
auto GlobalExcelData::Load(std::string_view name) {
    const std::string full = assetsPath + std::string(name);
    std::optional<std::string> text;
    // An installed source is the only one asked: when it has no text, the embedded assets are not
    // tried and Load throws.
    if (source_) {
        text = source_(full);
    } else if (auto embedded = FindEmbeddedTableAsset(full)) {
        text = std::string(*embedded);
    }
    if (!text) throw ExcelDataError(FormatIndexed("Table asset \"{0}\" does not exist", full));
    auto table = Assignment::LoadAsset(*text);
    table.Init();
    return table;
}

void GlobalExcelData::Init() {
    levelConfig = Load<LevelConfigAssetAssignment>("G关卡配置");
    svgConfig = Load<SvgConfigAssetAssignment>("Svg配置");
    bubblesConfig = Load<BubblesAssetAssignment>("Q气泡配置表");
    // Bubbles may be shown as soon as the tables are loaded, so the pool is filled at once.
    BubbleManager::Instance()->InitRandomBubbles();
    billConfig = Load<BillAssetAssignment>("J结算语言配置表");
    atlasConfig = Load<AtlasConfigAssetAssignment>("T图集配置表");
    spineConfig = Load<SpineConfigAssetAssignment>("Spine配置");
}

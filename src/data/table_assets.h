#pragma once
// The data assets of the configuration tables, by name ("G关卡配置"). The table generator
// compiles them into the game from the spreadsheets of assets/tables, so a table missing from
// the build is a build error and the game never reads them from disk.
#include <optional>
#include <string_view>

/// The asset's JSON text, or nothing when no table of that name was built.
std::optional<std::string_view> FindEmbeddedTableAsset(std::string_view name);

#pragma once
// Reads the data asset of one configuration table, for the generated asset classes.
//
// The asset is a JSON text written by the table generator from the spreadsheet:
//   {"format": 1, "excelName": "G关卡配置", "className": "LevelConfig",
//    "columns": [{"name": "id", "type": "int"}, ...],      comment columns left out
//    "items": [[1, 10101, 5, 1], ...]}                      one array per row, column order
// Cells are already parsed: numbers, true/false, texts, arrays; vectors and colours are arrays
// of their components ([x, y], [r, g, b, a]); null stands for a missing string cell or an
// empty array. Enum cells stay texts and are parsed here with the game's own enum names.
//
// The generated class names its columns; an asset whose columns differ (an asset built from
// another version of the spreadsheet) is refused. Every problem throws ExcelDataError naming
// the asset, and the row and column where it lies.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/excel_data_error.h"
#include "data/parsing/array_wrappers.h"
#include "data/parsing/string_utility.h"
#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

class ExcelAssetReader final {
public:
    static constexpr int kFormat = 1;

    struct Column {
        std::string_view name;
        std::string_view type;
    };

    /// Parses the asset and checks its columns against `columns`.
    ExcelAssetReader(std::string_view assetText, std::string_view assetName, std::initializer_list<Column> columns);
    ~ExcelAssetReader();
    ExcelAssetReader(const ExcelAssetReader&) = delete;
    ExcelAssetReader& operator=(const ExcelAssetReader&) = delete;

    size_t RowCount() const;

    void Read(size_t row, size_t column, int& out) const;
    void Read(size_t row, size_t column, float& out) const;
    void Read(size_t row, size_t column, bool& out) const;
    void Read(size_t row, size_t column, std::optional<std::string>& out) const;
    void Read(size_t row, size_t column, std::vector<int>& out) const;
    void Read(size_t row, size_t column, std::vector<float>& out) const;
    void Read(size_t row, size_t column, std::vector<bool>& out) const;
    void Read(size_t row, size_t column, std::vector<std::string>& out) const;
    void Read(size_t row, size_t column, std::vector<IntArr>& out) const;
    void Read(size_t row, size_t column, std::vector<FloatArr>& out) const;
    void Read(size_t row, size_t column, std::vector<BoolArr>& out) const;
    void Read(size_t row, size_t column, std::vector<StringArr>& out) const;
    void Read(size_t row, size_t column, Vector2& out) const;
    void Read(size_t row, size_t column, Vector3& out) const;
    void Read(size_t row, size_t column, Vector2Int& out) const;
    void Read(size_t row, size_t column, Vector3Int& out) const;
    void Read(size_t row, size_t column, std::vector<Vector2>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector3>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector2Int>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector3Int>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector2Arr>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector3Arr>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector2IntArr>& out) const;
    void Read(size_t row, size_t column, std::vector<Vector3IntArr>& out) const;
    void Read(size_t row, size_t column, Color& out) const;
    void Read(size_t row, size_t column, Color32& out) const;
    void Read(size_t row, size_t column, std::vector<Color>& out) const;
    void Read(size_t row, size_t column, std::vector<Color32>& out) const;
    void Read(size_t row, size_t column, std::vector<ColorArr>& out) const;
    void Read(size_t row, size_t column, std::vector<Color32Arr>& out) const;

    // Enum cells are texts in the asset, parsed with the enum's own names.
    template <TableEnum T>
    void Read(size_t row, size_t column, T& out) const {
        out = StringUtility::StringToEnum<T>(Text(row, column));
    }
    template <TableEnum T>
    void Read(size_t row, size_t column, std::vector<T>& out) const {
        out = StringUtility::StringToEnumArray<T>(Text(row, column));
    }
    template <TableEnum T>
    void Read(size_t row, size_t column, std::vector<EnumArr<T>>& out) const {
        out = StringUtility::StringToEnumArray2D<T>(Text(row, column));
    }

private:
    std::string Text(size_t row, size_t column) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

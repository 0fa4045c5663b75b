#pragma once
// Writes the C++ source of one table from its spreadsheet model: the row class
// `<Class>ExcelItem`, the table class `<Class>ExcelData` (rows, id index, row and column
// getters) and the asset class `<Class>AssetAssignment`, which fills a table from the data
// asset the generator writes beside it. The result is one self-contained header.
#include <optional>
#include <string>

#include "tablegen/excel_medium_data.h"
#include "tablegen/table_type.h"

class ExcelCodeCreater final {
public:
    /// The whole generated header, or nothing when given no spreadsheet.
    static std::optional<std::string> CreateCodeStrByExcelData(const ExcelMediumData* excelMediumData);

    /// "Get" + the field name with its first letter in upper case: svg_id → GetSvg_id.
    static std::string GetterName(const std::string& fieldName);

private:
    struct Field {
        size_t column;
        std::string name;
        std::string note;
        TableType type;
    };
    static std::vector<Field> Fields(const ExcelMediumData& data);

    static std::string CreateExcelRowItemClass(const ExcelMediumData& data, const std::vector<Field>& fields);
    static std::string CreateExcelAllDataClass(const ExcelMediumData& data, const std::vector<Field>& fields);
    static std::string CreateCodePropertyMethod(const std::string& itemGetter, const std::string& keyParam,
                                                const Field& field);
    static std::string CreateExcelAssetClass(const ExcelMediumData& data, const std::vector<Field>& fields);
    /// The statement that fills one field of `item` from row `row` of the asset.
    static std::string AssignmentCodeProperty(const Field& field, size_t assetColumn);
    /// The C++ field type of a type text.
    static std::string GetPropertyType(const std::string& typeText);
};

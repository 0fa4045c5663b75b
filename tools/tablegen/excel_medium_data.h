#pragma once
// The generator's model of one spreadsheet: its names, the per-column notes, field names and
// type texts, the data rows as cell texts, and which rows and columns are comments.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ExcelMediumData {
    /// File name of the table without extension; also the data asset's name ("G关卡配置").
    std::optional<std::string> excelName;
    /// Base of the generated class names ("LevelConfig").
    std::optional<std::string> className;
    /// Where the spreadsheet was read from.
    std::optional<std::string> path;
    bool isValid = true;
    bool isCreateCSharp = true;      // generate the row and table classes
    bool isCreateAssignment = true;  // generate the asset class that fills a table from its asset
    bool isCreateAsset = true;       // write the data asset

    /// Per column: a note for the field's documentation; may be shorter than the others.
    std::optional<std::vector<std::string>> propertyNodeArray;
    std::optional<std::vector<std::string>> propertyNameArray;
    std::optional<std::vector<std::string>> propertyTypeArray;
    /// Data rows, one array of cell texts per row (a row may be shorter than the header).
    std::vector<std::vector<std::string>> allRowItemList;
    /// Indexes into allRowItemList of rows to ignore.
    std::vector<int> annotationRowList;
    /// Indexes of columns to ignore.
    std::vector<int> annotationColList;

    /// Spreadsheet row (1-based) of each entry of allRowItemList, and of the name and type
    /// rows, for messages. Empty when the data was not read from a file.
    std::vector<int> rowNumbers;
    int nameRowNumber = 0;
    int typeRowNumber = 0;

    using RowItemDic = std::map<std::string, std::optional<std::string>>;

    /// The data rows as maps from field name to cell text (absent for a cell beyond the end of
    /// a short row), without comment rows, empty rows and comment columns. Nothing when there
    /// are no field names or no rows. `sourceRows`, when given, receives the index into
    /// allRowItemList of each returned row.
    std::optional<std::vector<RowItemDic>> GetAllRowItemDicList(std::vector<size_t>* sourceRows = nullptr) const;

    /// Indexes into allRowItemList of the data rows (without comment and empty rows), in order:
    /// the rows GetAllRowItemDicList returns, without making a map per row. Empty when there
    /// are no field names.
    std::vector<size_t> DataRows() const;

    bool IsAnnotationColumn(size_t column) const;
    bool IsAnnotationRow(size_t row) const;
    /// Spreadsheet row of allRowItemList[index], or 0 when unknown.
    int RowNumber(size_t index) const;
};

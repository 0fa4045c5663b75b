/*
 * Answers which rows and columns of a sheet model count as data, and hands the data rows out as
 * indices or as dictionaries keyed by column name. DataRows is the single place that decides what
 * a data row is, and GetAllRowItemDicList builds on it. Row and column indices here count from 0
 * within the model; RowNumber maps a row index to the recorded sheet row.
 */
#include "tablegen/excel_medium_data.h"

#include <algorithm>

bool ExcelMediumData::IsAnnotationColumn(size_t column) const {
    return std::find(annotationColList.begin(), annotationColList.end(), int(column)) != annotationColList.end();
}

bool ExcelMediumData::IsAnnotationRow(size_t row) const {
    return std::find(annotationRowList.begin(), annotationRowList.end(), int(row)) != annotationRowList.end();
}

// Gives 0 when no number was recorded for the row.
int ExcelMediumData::RowNumber(size_t index) const { return index < rowNumbers.size() ? rowNumbers[index] : 0; }

std::vector<size_t> ExcelMediumData::DataRows() const {
    std::vector<size_t> rows;
    if (!propertyNameArray || propertyNameArray->empty()) return rows;
    // Marks instead of searching the comment list per row: linear in the sheet's size.
    std::vector<bool> comment(allRowItemList.size(), false);
    // Indices outside the sheet are ignored rather than written past the marks.
    for (int r : annotationRowList)
        if (r >= 0 && size_t(r) < comment.size()) comment[size_t(r)] = true;
    for (size_t r = 0; r < allRowItemList.size(); ++r) {
        const auto& cells = allRowItemList[r];
        // A row of nothing but empty cells is an empty row too (spreadsheet programs write
        // them for formatted but unused rows).
        bool empty = std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
        if (!empty && !comment[r]) rows.push_back(r);
    }
    return rows;
}

std::optional<std::vector<ExcelMediumData::RowItemDic>> ExcelMediumData::GetAllRowItemDicList(
    std::vector<size_t>* sourceRows) const {
    // Nothing at all differs from an empty list, which means the sheet has rows but none of them
    // is data. `sourceRows` is left untouched here.
    if (!propertyNameArray || propertyNameArray->empty() || allRowItemList.empty()) return std::nullopt;
    const auto& names = *propertyNameArray;
    std::vector<size_t> data = DataRows();
    std::vector<bool> commentColumn(names.size(), false);
    for (int c : annotationColList)
        if (c >= 0 && size_t(c) < names.size()) commentColumn[size_t(c)] = true;
    std::vector<RowItemDic> rows;
    rows.reserve(data.size());
    for (size_t r : data) {
        const auto& cells = allRowItemList[r];
        RowItemDic row;
        for (size_t c = 0; c < names.size(); ++c) {
            if (commentColumn[c]) continue;
            // A row too short for the column yields an absent value, while a blank cell yields an
            // empty string.
            row[names[c]] = c < cells.size() ? std::optional<std::string>(cells[c]) : std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    // Entry i is the sheet index of dictionary i, so both lists have the same length and order.
    if (sourceRows) *sourceRows = std::move(data);
    return rows;
}

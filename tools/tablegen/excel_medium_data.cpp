#include "tablegen/excel_medium_data.h"

#include <algorithm>

bool ExcelMediumData::IsAnnotationColumn(size_t column) const {
    return std::find(annotationColList.begin(), annotationColList.end(), int(column)) != annotationColList.end();
}

bool ExcelMediumData::IsAnnotationRow(size_t row) const {
    return std::find(annotationRowList.begin(), annotationRowList.end(), int(row)) != annotationRowList.end();
}

int ExcelMediumData::RowNumber(size_t index) const { return index < rowNumbers.size() ? rowNumbers[index] : 0; }

std::optional<std::vector<ExcelMediumData::RowItemDic>> ExcelMediumData::GetAllRowItemDicList(
    std::vector<size_t>* sourceRows) const {
    if (!propertyNameArray || propertyNameArray->empty() || allRowItemList.empty()) return std::nullopt;
    const auto& names = *propertyNameArray;
    std::vector<RowItemDic> rows;
    if (sourceRows) sourceRows->clear();
    for (size_t r = 0; r < allRowItemList.size(); ++r) {
        const auto& cells = allRowItemList[r];
        // A row of nothing but empty cells is an empty row too (spreadsheet programs write
        // them for formatted but unused rows).
        bool empty = std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
        if (empty || IsAnnotationRow(r)) continue;
        RowItemDic row;
        for (size_t c = 0; c < names.size(); ++c) {
            if (IsAnnotationColumn(c)) continue;
            row[names[c]] = c < cells.size() ? std::optional<std::string>(cells[c]) : std::nullopt;
        }
        rows.push_back(std::move(row));
        if (sourceRows) sourceRows->push_back(r);
    }
    return rows;
}

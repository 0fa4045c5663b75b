#pragma once
// Bases of the configuration tables. Every table class `<Name>ExcelData` (generated from a
// spreadsheet by the table generator) derives from `ExcelDataBase<<Name>ExcelItem>` and holds
// `items` (the rows in spreadsheet order) and `itemDic` (the id index, filled by `Init`).
// The index points into `items`, so a table can be moved but not copied.
#include <string>

#include "data/excel_data_error.h"
#include "data/excel_index.h"

/// Base of every row class.
struct ExcelItemBase {};

/// Base of every table class; it holds nothing itself.
template <class T>
class ExcelDataBase {
public:
    using ItemType = T;

    ExcelDataBase() = default;
    ExcelDataBase(const ExcelDataBase&) = delete;
    ExcelDataBase& operator=(const ExcelDataBase&) = delete;
    ExcelDataBase(ExcelDataBase&&) noexcept = default;
    ExcelDataBase& operator=(ExcelDataBase&&) noexcept = default;

protected:
    ~ExcelDataBase() = default;
};

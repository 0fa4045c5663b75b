#pragma once
// The checks the command-line generator makes before it writes anything: a class name, field
// names that make valid and distinct C++ members, a usable id column, and a known type text
// for every column. Each problem names the spreadsheet's row and column.
#include "tablegen/excel_medium_data.h"
#include "tablegen/table_problem.h"

class TableLayoutCheck final {
public:
    /// Adds the problems found; true when there are none.
    static bool Check(const ExcelMediumData& data, TableProblems& problems);
    static bool IsIdentifier(const std::string& name);
};

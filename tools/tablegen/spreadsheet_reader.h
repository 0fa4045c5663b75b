#pragma once
// Reads a table spreadsheet saved as tab-separated text (UTF-8, any line ending, optional byte
// order mark; cells with tabs, line breaks or quotes are quoted the usual way, "" for a
// quote). The layout, documented for designers in assets/tables/README.md:
//
//   row 1   class <TAB> ClassName <TAB> free description
//   row 2   a note per column (documentation of the field; may be left empty)
//   row 3   field names; a name beginning with "#" (or an empty name) marks a comment column
//   row 4   type texts
//   row 5…  data; a row whose first cell begins with "#" is a comment row, rows of empty
//           cells are skipped, a row may stop early (its missing cells are absent)
#include <string>
#include <string_view>

#include "tablegen/excel_medium_data.h"
#include "tablegen/table_problem.h"

class SpreadsheetReader final {
public:
    /// Reads the file; problems name `displayPath` (default: `path`). `isValid` is false when
    /// the layout could not be read.
    static ExcelMediumData ReadFile(const std::string& path, TableProblems& problems,
                                    const std::string& displayPath = {});
    /// The same from text already in memory; `excelName` is the table's name.
    static ExcelMediumData ReadText(std::string_view text, const std::string& excelName,
                                    const std::string& displayPath, TableProblems& problems);
};

#pragma once
// Writes the data asset of one table: every data row's cells checked and parsed with the
// game's cell parsers and stored as JSON in the format ExcelAssetReader loads. Unlike the
// game's lenient parsers, the generator refuses malformed cells (a word in an int column, a
// vector with too few components, a colour byte above 255) so that a typing mistake stops the
// build with its place instead of quietly becoming 0.
#include <optional>
#include <string>

#include "tablegen/excel_medium_data.h"
#include "tablegen/table_problem.h"

class ExcelAssetCreater final {
public:
    /// The asset text; nothing when there are no data rows or when a cell is malformed (the
    /// problems are added to `problems`).
    /// Column 0 is the row id, which the game's index takes once: every row whose id repeats
    /// an earlier row's (compared as parsed) is a problem. True when there is none.
    static bool CheckUniqueIds(const ExcelMediumData& data, TableProblems& problems);

    static std::optional<std::string> CreateAssetText(const ExcelMediumData& data, TableProblems& problems);

    /// Writes `excelAssetPath`/`excelName`.asset, replacing any older asset; false when there
    /// are no rows, a cell is malformed or the file cannot be written. The file is only
    /// rewritten when its content changes, so unchanged tables do not trigger rebuilds.
    static bool CreateAsset(const ExcelMediumData& excelMediumData, const std::string& excelAssetPath,
                            TableProblems& problems);
};

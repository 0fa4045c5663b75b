#pragma once
// One problem found in a spreadsheet, placed like a compiler message so that editors can jump
// to it: "assets/tables/G关卡配置.tsv:12:3: error: column svg_id (C): ...".
#include <string>
#include <vector>

struct TableProblem {
    std::string file;
    int row = 0;     // 1-based row of the spreadsheet (0: the file as a whole)
    int column = 0;  // 1-based column (0: the row as a whole)
    std::string message;

    std::string ToString() const;
};

/// Spreadsheet column letters: 1 → A, 26 → Z, 27 → AA.
std::string ColumnLetters(int column);

using TableProblems = std::vector<TableProblem>;

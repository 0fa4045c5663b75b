/*
 * Formats a spreadsheet problem as one message line and turns column numbers into letters.
 */
#include "tablegen/table_problem.h"

std::string ColumnLetters(int column) {
    std::string letters;
    while (column > 0) {
        // Digits run from 1 to 26, hence the minus one: 28 gives B, then A, so "AB".
        int r = (column - 1) % 26;
        letters.insert(letters.begin(), char('A' + r));
        column = (column - 1) / 26;
    }
    return letters;
}

std::string TableProblem::ToString() const {
    std::string out = file;
    if (row > 0) out += ":" + std::to_string(row);
    if (row > 0 && column > 0) out += ":" + std::to_string(column);
    out += ": error: " + message;
    return out;
}

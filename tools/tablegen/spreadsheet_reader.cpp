/*
 * Turns tab-separated text into the generator's table model. ReadFile loads a file into one string
 * and hands it to ReadText, which checks the encoding, has ParseRecords split the text, takes the
 * first four records as headers and moves the rest into the data rows. Problems are appended to
 * the caller's list, and a failed read comes back with isValid false and possibly half-filled
 * fields, so callers must test that flag first. Whether names and type texts are usable is not
 * judged here.
 */
#include "tablegen/spreadsheet_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/core/utf8.h"

namespace {

// Owns its cells, so ReadText can move them into the table instead of copying them.
struct Record {
    int row = 0;  // line where the record starts
    std::vector<std::string> cells;
};

// Splits tab-separated text into records. Quoted cells may hold tabs, line breaks and "".
std::vector<Record> ParseRecords(std::string_view text, const std::string& file, TableProblems& problems) {
    std::vector<Record> records;
    size_t i = 0;
    int line = 1;
    // A line break at the very end of the text starts no further record, whereas a tab there does
    // add one last empty cell.
    while (i < text.size()) {
        Record rec;
        rec.row = line;
        std::string cell;
        bool endOfRecord = false;
        int column = 1;
        while (!endOfRecord) {
            cell.clear();
            if (i < text.size() && text[i] == '"') {
                // Kept because line moves on inside the cell; an unclosed quote is reported where
                // it opened, not at the end of the text.
                int openLine = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    char c = text[i];
                    if (c == '"') {
                        // A doubled quote stands for one quote character and does not close the
                        // cell: "a""b" yields a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line;
                    // Drops the carriage return of a CR LF pair; the next pass counts and stores
                    // the line feed, so line breaks in cells read the same for both endings.
                    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                        ++i;
                        continue;
                    }
                    cell.push_back(c);
                    ++i;
                }
                // The open quote has swallowed the rest of the text, so parsing stops and the
                // unfinished record is not stored.
                if (!closed) {
                    problems.push_back({file, openLine, column, "a quoted cell is never closed"});
                    return records;
                }
                // Reports the stray text and skips to the next separator, so that later cells are
                // still parsed and their problems listed in the same run.
                if (i < text.size() && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') {
                    problems.push_back({file, line, column, "text follows the closing quote of a quoted cell"});
                    while (i < text.size() && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') ++i;
                }
            } else {
                while (i < text.size() && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') cell.push_back(text[i++]);
            }
            rec.cells.push_back(cell);
            ++column;
            if (i >= text.size()) {
                endOfRecord = true;
            } else if (text[i] == '\t') {
                ++i;
            } else {
                // CR LF, a lone LF and a lone CR each end the record and count as one line.
                if (text[i] == '\r') ++i;
                if (i < text.size() && text[i] == '\n') ++i;
                ++line;
                endOfRecord = true;
            }
        }
        // A blank line is a record of one empty cell: keep it as an empty row.
        if (rec.cells.size() == 1 && rec.cells[0].empty()) rec.cells.clear();
        records.push_back(std::move(rec));
    }
    return records;
}

}  // namespace

ExcelMediumData SpreadsheetReader::ReadText(std::string_view text, const std::string& excelName,
                                            const std::string& displayPath, TableProblems& problems) {
    ExcelMediumData data;
    data.excelName = excelName;
    data.path = displayPath;
    // The list may already hold problems from elsewhere; comparing with this count tells whether
    // ParseRecords added any.
    const size_t before = problems.size();
    auto fail = [&](int row, int column, std::string message) {
        problems.push_back({displayPath, row, column, std::move(message)});
        data.isValid = false;
        return data;
    };

    // The byte order mark has to go first, otherwise it would be part of the first cell and the
    // comparison with "class" would fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (const size_t badAt = FindInvalidUtf8(text); badAt != std::string_view::npos) {
        // Counts the line feeds before the bad byte: two of them put it in row 3.
        int row = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(badAt), '\n'));
        return fail(row, 0, "the file is not UTF-8 text; save the spreadsheet as UTF-8 tab-separated text");
    }
    std::vector<Record> records = ParseRecords(text, displayPath, problems);
    if (problems.size() != before) {
        data.isValid = false;
        return data;
    }
    // Names the first missing row: with two one-line records it reports row 3. Passing this check
    // also keeps the subtraction of 4 in the reserve calls from wrapping; exactly four records
    // give a valid table without data rows.
    if (records.size() < 4)
        return fail(int(records.size()) + 1, 0,
                    "a table needs four header rows: class name, notes, field names, type texts");

    const Record& head = records[0];
    if (head.cells.size() < 2 || head.cells[0] != "class")
        return fail(head.row, 1, "row 1 must start with the word class followed by the table's class name");
    data.className = head.cells[1];

    data.propertyNodeArray = records[1].cells;
    data.propertyNameArray = records[2].cells;
    data.propertyTypeArray = records[3].cells;
    data.nameRowNumber = records[2].row;
    data.typeRowNumber = records[3].row;

    // Trailing columns with neither a name nor a type are just the sheet's width.
    auto& names = *data.propertyNameArray;
    // Example: names {id, "", ""} with types {int, "", ""} shrink to one column each. An unnamed
    // column that has a type text stays and becomes a comment column below.
    auto& types = *data.propertyTypeArray;
    while (!names.empty() && names.back().empty() && (types.size() < names.size() || types[names.size() - 1].empty()))
        names.pop_back();
    while (types.size() > names.size() && types.back().empty()) types.pop_back();
    // Comment columns stay in the arrays and are listed by index, so that a column index still
    // matches the cell positions in the data rows.
    for (size_t c = 0; c < names.size(); ++c)
        if (names[c].empty() || names[c][0] == '#') data.annotationColList.push_back(int(c));

    // The cells move into the table: a sheet is held once, whatever its size.
    data.allRowItemList.reserve(records.size() - 4);
    data.rowNumbers.reserve(records.size() - 4);
    for (size_t r = 4; r < records.size(); ++r) {
        Record& rec = records[r];
        // Comment rows are marked by their index in allRowItemList, not by their spreadsheet row.
        // Their cells are stored too, which keeps allRowItemList and rowNumbers parallel; the mark
        // is tested before the cells are moved away.
        const size_t index = data.allRowItemList.size();
        if (!rec.cells.empty() && !rec.cells[0].empty() && rec.cells[0][0] == '#')
            data.annotationRowList.push_back(int(index));
        data.allRowItemList.push_back(std::move(rec.cells));
        data.rowNumbers.push_back(rec.row);
    }
    return data;
}

ExcelMediumData SpreadsheetReader::ReadFile(const std::string& path, TableProblems& problems,
                                            const std::string& displayPath) {
    const std::string shown = displayPath.empty() ? path : displayPath;
    // Binary mode passes the line endings through unchanged; ParseRecords deals with them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back({shown, 0, 0, "cannot read the spreadsheet"});
        ExcelMediumData data;
        data.isValid = false;
        data.path = shown;
        return data;
    }
    // Read straight into one string of the file's size (no second copy through a stream).
    std::string text;
    // The size is just a hint for reserve, so a failure to get it is ignored.
    std::error_code ec;
    if (const auto bytes = std::filesystem::file_size(path, ec); !ec) text.reserve(size_t(bytes));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string stem = std::filesystem::path(path).stem().string();
    return ReadText(text, stem, shown, problems);
}

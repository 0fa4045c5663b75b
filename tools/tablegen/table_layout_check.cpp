/*
 * Checks that a table read from a spreadsheet can become C++ code, before anything is generated.
 * Check looks at the class name first, then walks the columns once, testing each name with
 * IsIdentifier, comparing it with the names and getters seen so far and parsing its type text. It
 * collects problems instead of stopping at the first, so one run can list faults from many
 * columns.
 */
#include "tablegen/table_layout_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "tablegen/excel_code_creater.h"
#include "tablegen/table_type.h"

namespace {
// Words made of valid characters that still cannot serve as names. The comparison is exact, so
// "Class" is accepted while "class" is not.
constexpr std::string_view kKeywords[] = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield",
    "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace",
    "new", "noexcept", "not", "nullptr", "operator", "or", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor"};
}  // namespace

// Accepts "svg_id" and refuses "2d", "a-b" and the empty string. The casts are needed because the
// character functions have undefined behaviour for negative char values, which bytes of non-ASCII
// text can be.
bool TableLayoutCheck::IsIdentifier(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) == std::end(kKeywords);
}

bool TableLayoutCheck::Check(const ExcelMediumData& data, TableProblems& problems) {
    // The result depends on what this call adds, not on problems already in the list.
    const size_t before = problems.size();
    const std::string file = data.path.value_or(data.excelName.value_or("table"));
    // Adds no message of its own: whoever cleared the flag is expected to have reported why, as
    // SpreadsheetReader does.
    if (!data.isValid) return false;
    if (!data.className || !IsIdentifier(*data.className))
        problems.push_back({file, 1, 2, "the class name \"" + data.className.value_or("") +
                                            "\" is not a C++ identifier"});
    // Ends the check, since everything below needs at least one column.
    if (!data.propertyNameArray || data.propertyNameArray->empty()) {
        problems.push_back({file, data.nameRowNumber, 0, "the table has no columns"});
        return false;
    }
    const auto& names = *data.propertyNameArray;
    // Stands in for an absent type row, so that each usable column gets the "no type text" message
    // instead of a null access.
    const std::vector<std::string> noTypes;
    const auto& types = data.propertyTypeArray ? *data.propertyTypeArray : noTypes;

    // The loop skips this column as a comment, so the key test at its end would not notice; the
    // remaining columns are still checked.
    if (data.IsAnnotationColumn(0)) {
        problems.push_back({file, data.nameRowNumber, 1, "the first column is the row key and cannot be a comment column"});
    }
    // Map a name or getter to the first column using it. emplace leaves an existing entry alone,
    // so the message can point back: with "hp" in columns C and E, the problem at E names C.
    std::map<std::string, size_t> seenNames, seenGetters;
    for (size_t c = 0; c < names.size(); ++c) {
        if (data.IsAnnotationColumn(c)) continue;
        const int col = int(c) + 1;
        const std::string where = "column " + names[c] + " (" + ColumnLetters(col) + "): ";
        if (!IsIdentifier(names[c])) {
            problems.push_back({file, data.nameRowNumber, col,
                                "the field name \"" + names[c] +
                                    "\" is not usable as a C++ name (letters, digits and _, not a keyword)"});
            continue;
        }
        // Getters are compared only for a name that is new, so a repeated name is reported once
        // and not again as a getter clash. The type text is checked after either clash.
        if (auto [it, fresh] = seenNames.emplace(names[c], c); !fresh)
            problems.push_back({file, data.nameRowNumber, col,
                                where + "the name is already used by column " + ColumnLetters(int(it->second) + 1)});
        else if (auto [g, freshGetter] = seenGetters.emplace(ExcelCodeCreater::GetterName(names[c]), c); !freshGetter)
            problems.push_back({file, data.nameRowNumber, col,
                                where + "its getter " + g->first + " is already the getter of column " +
                                    ColumnLetters(int(g->second) + 1)});
        // The type row may be shorter than the name row.
        if (c >= types.size() || types[c].empty()) {
            problems.push_back({file, data.typeRowNumber, col, where + "the column has no type text"});
            continue;
        }
        // Parse does not fail on a strange text; it returns a string column with known unset, so
        // the flag has to be tested before the type is used.
        TableType type = TableType::Parse(types[c]);
        if (!type.known) {
            problems.push_back({file, data.typeRowNumber, col,
                                where + "unknown type text \"" + types[c] +
                                    "\" (int, float, bool, string, vector2, vector3, vector2int, vector3int, "
                                    "color, color32, each also with [] or [][]; enum|Type, enum[]|Type, "
                                    "enum[][]|Type)"});
            continue;
        }
        // Column 0 is the row key; vectors, colours and arrays such as int[] are refused there.
        if (c == 0 && !type.CanBeKey())
            problems.push_back({file, data.typeRowNumber, col,
                                where + "the row key must be an int, float, bool, string or enum, not " + types[c]});
    }
    return problems.size() == before;
}

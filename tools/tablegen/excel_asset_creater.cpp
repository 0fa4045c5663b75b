/*
 * Checks a table's cells strictly, turns them into JSON with the game's own cell parsers and
 * writes the result as a text asset. A cell takes one path: CheckCell vets its text and records
 * problems through a CellContext, and only a cell that passed goes on to CellJson. CreateAssetText
 * runs this path over the data rows and returns text only when no problem was found; CreateAsset
 * puts that text on disk. CheckUniqueIds applies the same two steps to column 0 but is a separate
 * call: CreateAsset does not make it, so a caller who wants ids checked has to ask for it.
 */
#include "tablegen/excel_asset_creater.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "data/excel_asset_reader.h"
#include "data/parsing/string_utility.h"
#include "tablegen/table_type.h"

using Json = nlohmann::ordered_json;

namespace {

using Kind = TableType::Kind;

// The place of one cell and the list its problems go to. The pointers are borrowed, so the file
// name, field name and list must outlive the context. Make a new one per cell: `ok` starts true
// and is only ever cleared.
struct CellContext {
    const std::string* file;
    int row;
    int column;
    const std::string* field;
    TableProblems* problems;
    bool ok = true;

    // Adds a problem with the cell's place and clears `ok`, which callers test to stop early and
    // to keep the cell away from CellJson.
    void Fail(const std::string& what) {
        problems->push_back({*file, row, column,
                             "column " + *field + " (" + ColumnLetters(column) + "): " + what});
        ok = false;
    }
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A decimal number (sign, digits, point, exponent) that the parser still refused is one its
// type cannot hold: say so, rather than that it is no number.
bool LooksLikeNumber(std::string_view piece, bool integer) {
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    // One sign at most: in "+-5" the minus is still there for the loop, which refuses it.
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) piece.remove_prefix(1);
    bool digit = false, point = false, exponent = false;
    for (size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (!integer && c == '.' && !point && !exponent) {
            point = true;
        } else if (!integer && (c == 'e' || c == 'E') && digit && !exponent) {
            exponent = true;
            // The exponent needs digits of its own, so the flag starts over: "1e5" passes, while
            // "1e" ends with no digit and is no number.
            digit = false;
            if (i + 1 < piece.size() && (piece[i + 1] == '+' || piece[i + 1] == '-')) ++i;
        } else {
            return false;
        }
    }
    return digit;
}

// Checks one scalar piece strictly; empty pieces are allowed (they read as 0 / false).
void CheckScalar(Kind kind, std::string_view piece, CellContext& cx) {
    if (piece.empty()) return;
    // LooksLikeNumber only picks the wording after a refusal. For an int, 99999999999 is all
    // digits and gets "out of range", while 1.5 stops at the point and gets "not an integer".
    switch (kind) {
        case Kind::Int: {
            int v;
            if (!StringUtility::TryParseInt(piece, v))
                cx.Fail(Quoted(piece) + (LooksLikeNumber(piece, true) ? " is out of range for an int" : " is not an integer"));
            break;
        }
        case Kind::Float: {
            float v;
            if (!StringUtility::TryParseFloat(piece, v))
                cx.Fail(Quoted(piece) + (LooksLikeNumber(piece, false) ? " is out of range for a float" : " is not a number"));
            break;
        }
        case Kind::Bool: {
            bool v;
            if (!StringUtility::TryParseBool(piece, v)) cx.Fail(Quoted(piece) + " is neither true nor false");
            break;
        }
        default: break;
    }
}

// Vectors and colours: enough components, each a number (a byte for Color32).
void CheckComponents(Kind kind, std::string_view piece, CellContext& cx) {
    if (piece.empty()) return;  // reads as zero (white for colours), as the game's parser has it
    auto parts = StringUtility::Split(piece, ",");
    // Colours need three components because alpha may be left out. A Vector3 cell "1,2" splits
    // into 2 parts and is reported as 2 where 3 are needed.
    size_t needed = (kind == Kind::Vector2 || kind == Kind::Vector2Int) ? 2 : 3;
    if (parts.size() < needed) {
        cx.Fail(Quoted(piece) + " has " + std::to_string(parts.size()) + " component(s), " + std::to_string(needed) +
                " are needed");
        return;
    }
    // Only components that count are checked: up to four for a colour, exactly `needed` for a
    // vector. Anything after them is not looked at.
    size_t used = (kind == Kind::Color || kind == Kind::Color32) ? std::min<size_t>(parts.size(), 4) : needed;
    for (size_t i = 0; i < used; ++i) {
        std::string_view p = parts[i];
        bool good = true;
        if (kind == Kind::Vector2Int || kind == Kind::Vector3Int) {
            int v;
            good = StringUtility::TryParseInt(p, v);
        } else if (kind == Kind::Color32) {
            uint8_t v;
            good = StringUtility::TryParseByte(p, v);
        } else {
            float v;
            good = StringUtility::TryParseFloat(p, v);
        }
        if (!good) {
            cx.Fail("component " + std::to_string(i + 1) + " of " + Quoted(piece) + " is not " +
                    (kind == Kind::Color32 ? "an integer 0..255" : kind == Kind::Vector2Int || kind == Kind::Vector3Int
                                                                       ? "an integer"
                                                                       : "a number"));
            // The first bad component ends the check, so a cell adds one problem however many of
            // its components are wrong.
            return;
        }
    }
}

bool IsComponentKind(Kind k) {
    return k == Kind::Vector2 || k == Kind::Vector3 || k == Kind::Vector2Int || k == Kind::Vector3Int ||
           k == Kind::Color || k == Kind::Color32;
}

// Splits a cell by the rank of its type and checks the pieces: rank 0 is the whole text, rank 1 is
// separated by "|", and higher ranks have rows separated by "&" with "|" inside them. The 2D text
// "1|2&3" is checked as 1 and 2, then 3. The first failing piece ends the check.
void CheckCell(const TableType& type, std::string_view text, CellContext& cx) {
    // Any text is accepted for these types. An enum name is therefore not compared with the enum's
    // members here.
    if (!type.known || type.kind == Kind::String || type.kind == Kind::Enum) return;
    auto check = [&](std::string_view piece) {
        if (IsComponentKind(type.kind))
            CheckComponents(type.kind, piece, cx);
        else
            CheckScalar(type.kind, piece, cx);
    };
    if (type.rank == 0) {
        check(text);
    } else if (type.rank == 1) {
        // An empty array cell is valid and is later stored as null.
        if (text.empty()) return;
        for (auto piece : StringUtility::Split(text, "|")) {
            check(piece);
            if (!cx.ok) return;
        }
    } else {
        if (text.empty()) return;
        for (auto row : StringUtility::Split(text, "&")) {
            if (row.empty()) continue;
            for (auto piece : StringUtility::Split(row, "|")) {
                check(piece);
                if (!cx.ok) return;
            }
        }
    }
}

// Vectors and colours become flat arrays in component order, so a Vector2 of 1 and 2 is stored as
// [1.0,2.0]. Changing an order here changes the asset's format.
Json ToJson(const Vector2& v) { return Json::array({v.x, v.y}); }
Json ToJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
Json ToJson(const Vector2Int& v) { return Json::array({v.x, v.y}); }
Json ToJson(const Vector3Int& v) { return Json::array({v.x, v.y, v.z}); }
Json ToJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
// Channels are stored as integers, unlike those of Color, which stay fractions.
Json ToJson(const Color32& c) { return Json::array({int(c.r), int(c.g), int(c.b), int(c.a)}); }
Json ToJson(int v) { return v; }
// The library keeps the float as a double, so 0.1 is written as 0.10000000149011612. The digits
// look odd but convert back to the same float.
Json ToJson(float v) { return v; }
Json ToJson(const std::string& v) { return v; }

template <class T>
Json ArrayJson(const std::vector<T>& values) {
    // An empty list is stored as null rather than []; the other list helpers do the same.
    if (values.empty()) return nullptr;
    Json a = Json::array();
    for (const auto& v : values) a.push_back(ToJson(static_cast<const T&>(v)));
    return a;
}
// Booleans need their own overload: through the template they would promote to int, reach
// ToJson(int) and be written as 1 and 0 instead of true and false.
Json ArrayJson(const std::vector<bool>& values) {
    if (values.empty()) return nullptr;
    Json a = Json::array();
    for (bool v : values) a.push_back(v);
    return a;
}
template <class Wrapper>
Json RowsJson(const std::vector<Wrapper>& rows) {
    if (rows.empty()) return nullptr;
    Json a = Json::array();
    // An empty row keeps its position as a null inside the outer array, so the rows after it do
    // not move up.
    for (const auto& r : rows) a.push_back(ArrayJson(r.array));
    return a;
}

// The parsed value of a cell, as the game's parsers read it.
Json CellJson(const TableType& type, const std::optional<std::string>& cell) {
    using SU = StringUtility;
    // A missing cell is parsed like an empty one. Only plain strings and unknown types, handled
    // next from `cell` itself, tell the two apart: missing gives null, empty gives "".
    const std::string text = cell.value_or("");
    if (!type.known || type.kind == Kind::String) {
        // A type that is not known keeps its raw text whatever its rank, since there is no parser
        // to choose.
        if (type.rank == 0 || !type.known) return cell ? Json(*cell) : Json(nullptr);
        if (type.rank == 1) return ArrayJson(SU::StringToStringArray(text));
        return RowsJson(SU::StringToStringArray2D(text));
    }
    // For an enum both a missing and an empty cell become null; otherwise the name is stored as
    // text.
    if (type.kind == Kind::Enum) return cell && !cell->empty() ? Json(*cell) : Json(nullptr);
    switch (type.rank) {
        case 0:
            switch (type.kind) {
                case Kind::Int: return SU::StringToInt(text);
                case Kind::Float: return SU::StringToFloat(text);
                case Kind::Bool: return SU::StringToBool(text);
                // Empty vector cells are answered here with a default vector and never reach the
                // parser. Colours below go to their parser even when empty.
                case Kind::Vector2: return text.empty() ? ToJson(Vector2{}) : ToJson(SU::StringToVector2(text));
                case Kind::Vector3: return text.empty() ? ToJson(Vector3{}) : ToJson(SU::StringToVector3(text));
                case Kind::Vector2Int: return text.empty() ? ToJson(Vector2Int{}) : ToJson(SU::StringToVector2Int(text));
                case Kind::Vector3Int: return text.empty() ? ToJson(Vector3Int{}) : ToJson(SU::StringToVector3Int(text));
                case Kind::Color: return ToJson(SU::StringToColor(text));
                case Kind::Color32: return ToJson(SU::StringToColor32(text));
                default: break;
            }
            break;
        case 1:
            switch (type.kind) {
                case Kind::Int: return ArrayJson(SU::StringToIntArray(text));
                case Kind::Float: return ArrayJson(SU::StringToFloatArray(text));
                case Kind::Bool: return ArrayJson(SU::StringToBoolArray(text));
                case Kind::Vector2: return ArrayJson(SU::StringToVector2Array(text));
                case Kind::Vector3: return ArrayJson(SU::StringToVector3Array(text));
                case Kind::Vector2Int: return ArrayJson(SU::StringToVector2IntArray(text));
                case Kind::Vector3Int: return ArrayJson(SU::StringToVector3IntArray(text));
                case Kind::Color: return ArrayJson(SU::StringToColorArray(text));
                case Kind::Color32: return ArrayJson(SU::StringToColor32Array(text));
                default: break;
            }
            break;
        default:
            switch (type.kind) {
                case Kind::Int: return RowsJson(SU::StringToIntArray2D(text));
                case Kind::Float: return RowsJson(SU::StringToFloatArray2D(text));
                case Kind::Bool: return RowsJson(SU::StringToBoolArray2D(text));
                case Kind::Vector2: return RowsJson(SU::StringToVector2Array2D(text));
                case Kind::Vector3: return RowsJson(SU::StringToVector3Array2D(text));
                case Kind::Vector2Int: return RowsJson(SU::StringToVector2IntArray2D(text));
                case Kind::Vector3Int: return RowsJson(SU::StringToVector3IntArray2D(text));
                case Kind::Color: return RowsJson(SU::StringToColorArray2D(text));
                case Kind::Color32: return RowsJson(SU::StringToColor32Array2D(text));
                default: break;
            }
            break;
    }
    // Reached only by a kind that has no case above. A new kind must be added to all three
    // switches, or its cells are stored as null.
    return nullptr;
}

}  // namespace

bool ExcelAssetCreater::CheckUniqueIds(const ExcelMediumData& data, TableProblems& problems) {
    const std::vector<size_t> sourceRows = data.DataRows();
    // DataRows returns nothing without column names, so getting past this test also makes reading
    // the first name below safe. A commented-out first column holds no ids to compare.
    if (sourceRows.empty() || data.IsAnnotationColumn(0)) return true;
    const std::string& key = (*data.propertyNameArray)[0];
    const TableType type =
        TableType::Parse(data.propertyTypeArray && !data.propertyTypeArray->empty() ? (*data.propertyTypeArray)[0] : "");
    const std::string file = data.path.value_or(data.excelName.value_or("table"));
    // Ids compare as the game reads them: 7 and 07 are one id.
    std::unordered_map<std::string, int> firstRow;
    bool ok = true;
    for (size_t source : sourceRows) {
        const auto& cells = data.allRowItemList[source];
        const std::optional<std::string> cell = cells.empty() ? std::nullopt : std::optional<std::string>(cells[0]);
        const int row = data.RowNumber(source);
        TableProblems ignored;  // a malformed id is reported by the cell checks
        CellContext cx{&file, row, 1, &key, &ignored};
        if (cell) CheckCell(type, *cell, cx);
        if (!cx.ok) continue;
        // The JSON text serves as the key, which gives one map for ids of any type. Rows lacking
        // an id share one key too, so the second of them is reported as a repeat.
        const std::string id = CellJson(type, cell).dump();
        // emplace leaves an existing entry alone, so a third row with the same id is also reported
        // against the first one, not the second.
        auto [first, fresh] = firstRow.emplace(id, row);
        if (!fresh) {
            problems.push_back({file, row, 1,
                                "column " + key + " (A): " + key + " " + cell.value_or("") + " is already the " + key +
                                    " of row " + std::to_string(first->second) +
                                    "; the game refuses to load a table with a repeated " + key});
            ok = false;
        }
    }
    return ok;
}

std::optional<std::string> ExcelAssetCreater::CreateAssetText(const ExcelMediumData& data, TableProblems& problems) {
    // Rows are checked, parsed and written one at a time: the memory used is the sheet plus its
    // asset text, whatever the number of rows.
    const std::vector<size_t> sourceRows = data.DataRows();
    if (sourceRows.empty()) return std::nullopt;

    const auto& names = *data.propertyNameArray;
    // `index` is the position in the sheet, not in the asset. With columns A, B and C and B
    // commented out, the entries hold 0 and 2 while their values are written at 0 and 1.
    struct Column {
        size_t index;
        std::string name;
        TableType type;
    };
    std::vector<Column> columns;
    Json header = Json::array();
    for (size_t c = 0; c < names.size(); ++c) {
        if (data.IsAnnotationColumn(c)) continue;
        std::string typeText =
            data.propertyTypeArray && c < data.propertyTypeArray->size() ? (*data.propertyTypeArray)[c] : "";
        columns.push_back({c, names[c], TableType::Parse(typeText)});
        header.push_back({{"name", names[c]}, {"type", columns.back().type.assetType}});
    }

    const std::string file = data.path.value_or(data.excelName.value_or("table"));
    bool ok = true;
    std::string items;
    for (size_t source : sourceRows) {
        const auto& cells = data.allRowItemList[source];
        // Cells to the right of the last column are data without a home; most likely a shifted
        // row.
        for (size_t c = names.size(); c < cells.size(); ++c) {
            // Empty cells out here are harmless and pass.
            if (!cells[c].empty()) {
                problems.push_back({file, data.RowNumber(source), int(c) + 1,
                                    "cell " + Quoted(cells[c]) + " lies outside every column"});
                ok = false;
            }
        }
        Json values = Json::array();
        for (const Column& col : columns) {
            // A row may end before the last column; the cells it lacks are passed on as absent,
            // not as empty text.
            const std::optional<std::string> cell =
                col.index < cells.size() ? std::optional<std::string>(cells[col.index]) : std::nullopt;
            CellContext cx{&file, data.RowNumber(source), int(col.index) + 1, &col.name, &problems};
            if (cell) CheckCell(col.type, *cell, cx);
            // Once `ok` is false no more rows are added to the text, but the loop goes on so that
            // one run reports the problems of the whole sheet.
            ok = ok && cx.ok;
            // A refused cell is not parsed; null merely fills its slot, as the text is dropped
            // anyway.
            values.push_back(cx.ok ? CellJson(col.type, cell) : Json(nullptr));
        }
        // One row per line keeps the asset readable and its diffs small.
        if (ok) items += (items.empty() ? "\n    " : ",\n    ") + values.dump();
    }
    if (!ok) return std::nullopt;

    // ordered_json keeps insertion order, so equal tables give equal text. CreateAsset relies on
    // that to recognise an unchanged asset.
    Json asset;
    asset["format"] = ExcelAssetReader::kFormat;
    asset["excelName"] = data.excelName.value_or("");
    asset["className"] = data.className.value_or("");
    std::string text = "{\n";
    // Each line can end in a comma because "columns" always follows.
    for (auto& [key, value] : asset.items()) text += "  " + Json(key).dump() + ": " + value.dump() + ",\n";
    text += "  \"columns\": [";
    for (size_t i = 0; i < header.size(); ++i) text += (i ? ",\n    " : "\n    ") + header[i].dump();
    text += header.empty() ? "]" : "\n  ]";
    text += ",\n  \"items\": [" + items + (items.empty() ? "]" : "\n  ]") + "\n}\n";
    return text;
}

bool ExcelAssetCreater::CreateAsset(const ExcelMediumData& excelMediumData, const std::string& excelAssetPath,
                                    TableProblems& problems) {
    auto text = CreateAssetText(excelMediumData, problems);
    if (!text) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code keeps this from throwing and is not examined: if the directory is missing,
    // the write below fails and is reported.
    fs::create_directories(excelAssetPath, ec);
    fs::path file = fs::path(excelAssetPath) / (excelMediumData.excelName.value_or("table") + ".asset");
    {
        // Read as binary, as it is written, so the comparison is byte for byte. The enclosing
        // block closes the reader before the file is removed.
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == *text) return true;
        }
    }
    fs::remove(file, ec);
    std::ofstream out(file, std::ios::binary);
    out << *text;
    // Closing flushes the buffer, so a late failure such as a full disk shows in the stream state
    // tested next.
    out.close();
    if (!out) {
        problems.push_back({file.string(), 0, 0, "cannot write the data asset"});
        return false;
    }
    return true;
}

/*
 * Parses a column's type text and answers which C++ types the generated code uses for it. Parse
 * has two paths, one for enum forms split at bars and one for the built-in names with up to two []
 * suffixes; both fill kind and rank. FieldType, ElementType and ScalarType then derive their texts
 * from those two through BaseType and WrapperType, so a new kind needs an entry in the name table
 * and in both switches.
 */
#include "tablegen/table_type.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, valid as long as that text lives.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// start is true wherever a new name part must begin. "game::Kind" passes; "::Kind" fails because
// nothing precedes the colons, "game:Kind" for its single colon, and "game::" because the text
// ends with a part still expected.
bool IsQualifiedIdentifier(std::string_view s) {
    if (s.empty()) return false;
    bool start = true;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == ':') {
            if (start || i + 1 >= s.size() || s[i + 1] != ':') return false;
            ++i;
            start = true;
            continue;
        }
        bool alpha = std::isalpha(static_cast<unsigned char>(c)) || c == '_';
        bool digit = std::isdigit(static_cast<unsigned char>(c));
        if (start ? !alpha : !(alpha || digit)) return false;
        start = false;
    }
    return !start;
}

struct Known {
    std::string_view text;
    TableType::Kind kind;
};
// Compared with the lowered text, so entries must be lower case. Whole names are compared, so
// "color" and "color32" do not get in each other's way.
constexpr Known kScalars[] = {
    {"int", TableType::Kind::Int},          {"float", TableType::Kind::Float},
    {"bool", TableType::Kind::Bool},        {"string", TableType::Kind::String},
    {"vector2", TableType::Kind::Vector2},  {"vector3", TableType::Kind::Vector3},
    {"vector2int", TableType::Kind::Vector2Int}, {"vector3int", TableType::Kind::Vector3Int},
    {"color", TableType::Kind::Color},      {"color32", TableType::Kind::Color32},
};

}  // namespace

TableType TableType::Parse(std::string_view typeText) {
    TableType t;
    std::string_view text = Trim(typeText);
    // Tested before lowering, so "Enum|T" takes the other path and ends up unknown.
    if (text.substr(0, 4) == "enum") {
        std::vector<std::string> pieces;
        size_t start = 0;
        // Splits at each bar: "enum|game/pool_item_type.h|T" gives three pieces. A bar at the end
        // gives an empty last piece, which is then refused as a type name.
        while (true) {
            size_t bar = text.find('|', start);
            pieces.emplace_back(Trim(text.substr(start, bar == std::string_view::npos ? bar : bar - start)));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        const std::string& form = pieces.front();
        const std::string& name = pieces.back();
        int rank = form == "enum" ? 0 : form == "enum[]" ? 1 : form == "enum[][]" ? 2 : -1;
        // The count matters for a bare "enum": its single piece is both form and name, and would
        // pass as an identifier.
        if (rank < 0 || pieces.size() < 2 || !IsQualifiedIdentifier(name)) {
            t.assetType = std::string(text);
            return t;
        }
        t.known = true;
        t.kind = Kind::Enum;
        t.rank = rank;
        t.enumName = name;
        // Visits just the pieces between the first and the last, dropping empty ones.
        for (size_t i = 1; i + 1 < pieces.size(); ++i)
            if (!pieces[i].empty()) t.enumHeaders.push_back(pieces[i]);
        t.assetType = std::string(text);
        return t;
    }

    std::string lower = Lower(text);
    t.assetType = lower;
    std::string_view base = lower;
    int rank = 0;
    // Strips at most two suffixes: "int[][]" leaves "int" with rank 2, while "int[][][]" leaves
    // "int[]", which matches no entry and stays unknown.
    while (rank < 2 && base.size() >= 2 && base.substr(base.size() - 2) == "[]") {
        base.remove_suffix(2);
        ++rank;
    }
    for (const Known& k : kScalars) {
        if (k.text == base) {
            t.known = true;
            t.kind = k.kind;
            t.rank = rank;
            return t;
        }
    }
    t.rank = 0;  // unknown: a plain text column
    return t;
}

std::string TableType::BaseType() const {
    switch (kind) {
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::Bool: return "bool";
        case Kind::String: return "std::string";
        case Kind::Vector2: return "Vector2";
        case Kind::Vector3: return "Vector3";
        case Kind::Vector2Int: return "Vector2Int";
        case Kind::Vector3Int: return "Vector3Int";
        case Kind::Color: return "Color";
        case Kind::Color32: return "Color32";
        case Kind::Enum: return enumName;
    }
    // Reached only for a value outside the enumerators; a string is the fallback here as in Parse.
    return "std::string";
}

// Names the type that holds one row of a two-dimensional column. ReturnsByValue recognises these
// types by the "Arr" in their names, so a new wrapper must contain it too.
std::string TableType::WrapperType() const {
    switch (kind) {
        case Kind::Int: return "IntArr";
        case Kind::Float: return "FloatArr";
        case Kind::Bool: return "BoolArr";
        case Kind::String: return "StringArr";
        case Kind::Vector2: return "Vector2Arr";
        case Kind::Vector3: return "Vector3Arr";
        case Kind::Vector2Int: return "Vector2IntArr";
        case Kind::Vector3Int: return "Vector3IntArr";
        case Kind::Color: return "ColorArr";
        case Kind::Color32: return "Color32Arr";
        case Kind::Enum: return "EnumArr<" + enumName + ">";
    }
    return "StringArr";
}

// Examples: "string" gives std::optional<std::string>, "int" gives int, "int[]" gives
// std::vector<int> and "int[][]" gives std::vector<IntArr>.
std::string TableType::FieldType() const {
    if (rank == 0) return kind == Kind::String ? "std::optional<std::string>" : BaseType();
    if (rank == 1) return "std::vector<" + BaseType() + ">";
    return "std::vector<" + WrapperType() + ">";
}

std::string TableType::ElementType() const { return rank == 2 ? WrapperType() : BaseType(); }

std::string TableType::ScalarType() const { return BaseType(); }

// Decides from the spelling of the type alone: "Vector2" is returned by value, "std::vector<int>"
// and "IntArr" are not.
bool TableType::ReturnsByValue(const std::string& cppType) {
    return cppType.find("std::") == std::string::npos && cppType.find("Arr") == std::string::npos;
}

// An unknown type text also passes, being a string of rank 0, so callers must test known first, as
// TableLayoutCheck does.
bool TableType::CanBeKey() const {
    return rank == 0 && (kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool || kind == Kind::String ||
                         kind == Kind::Enum);
}

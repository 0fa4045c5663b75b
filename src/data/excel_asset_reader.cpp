/*
 * Turns the JSON text of a table into typed cells in two stages. The constructor parses the text,
 * checks format, columns and row shape, and only then keeps the rows; Read later converts one cell
 * on demand through the FromJson overload for the requested type. The overloads throw a plain
 * description of what is wrong, and Read adds the asset, row and column to it. A bad cell
 * therefore shows up when it is read, not when the asset is loaded.
 */
#include "data/excel_asset_reader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/string_format.h"

using Json = nlohmann::json;

struct ExcelAssetReader::Impl {
    std::string assetName;
    Json items;
    std::vector<std::string> columnNames;

    // Rows are reported counting from 1, so index 0 appears as row 1; a column past the known
    // names appears as "?".
    [[noreturn]] void Fail(size_t row, size_t column, std::string_view what) const {
        throw ExcelDataError(FormatIndexed("Table asset \"{0}\", row {1}, column \"{2}\": {3}", assetName, row + 1,
                                           column < columnNames.size() ? columnNames[column] : "?", what));
    }

    // `row` must be below RowCount(), as it is not checked here. A row shorter than the column
    // list reads as null, which the optional text and array conversions accept and the others
    // refuse.
    const Json& Cell(size_t row, size_t column) const {
        // Static because a reference to it is returned.
        static const Json kNull;
        const Json& r = items[row];
        return column < r.size() ? r[column] : kNull;
    }
};

namespace {

// Declared ahead because the two templates call each other: a vector may hold wrappers, and a
// wrapper's array may be a vector.
template <class T>
void FromJson(const Json& j, std::vector<T>& out);
template <class Wrapper>
    requires requires(Wrapper w) { w.array; }
void FromJson(const Json& j, Wrapper& out);

// Conversions of one JSON value; each throws std::invalid_argument with what was expected.
// Ranges are checked before any conversion: a number the target type cannot hold is refused.
bool IntegerIn(const Json& j, int64_t lo, int64_t hi, int64_t& v) {
    // The JSON library parses non-negative integers as unsigned. They are compared with `hi`
    // before the cast, as one above the int64_t maximum would turn negative; `lo` needs no check
    // here because the callers pass zero or less.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > uint64_t(hi)) return false;
        v = int64_t(j.get<uint64_t>());
        return true;
    }
    if (!j.is_number_integer()) return false;
    v = j.get<int64_t>();
    return v >= lo && v <= hi;
}
void FromJson(const Json& j, int& out) {
    if (!j.is_number_integer()) throw std::invalid_argument("an integer was expected");
    int64_t v = 0;
    if (!IntegerIn(j, INT32_MIN, INT32_MAX, v)) throw std::invalid_argument("the integer " + j.dump() + " is out of range");
    out = int(v);
}
void FromJson(const Json& j, float& out) {
    if (!j.is_number()) throw std::invalid_argument("a number was expected");
    const double v = j.get<double>();
    // Negated so that a NaN would fail too; 1e39 fits a double but not a float and stops here.
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
        throw std::invalid_argument("the number " + j.dump() + " is out of range for a float");
    out = float(v);
}
void FromJson(const Json& j, bool& out) {
    if (!j.is_boolean()) throw std::invalid_argument("true or false was expected");
    out = j.get<bool>();
}
void FromJson(const Json& j, uint8_t& out) {
    int64_t v = 0;
    if (!j.is_number_integer()) throw std::invalid_argument("an integer 0..255 was expected");
    if (!IntegerIn(j, 0, 255, v)) throw std::invalid_argument("the integer " + j.dump() + " is out of range 0..255");
    out = uint8_t(v);
}
void FromJson(const Json& j, std::string& out) {
    if (!j.is_string()) throw std::invalid_argument("a text was expected");
    out = j.get<std::string>();
}
void FromJson(const Json& j, std::optional<std::string>& out) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    std::string s;
    FromJson(j, s);
    out = std::move(s);
}

template <class Component, size_t N>
void Components(const Json& j, Component (&out)[N]) {
    // The count must match exactly: [1, 2, 3] is refused for a Vector2. Null is refused as well,
    // unlike for arrays.
    if (!j.is_array() || j.size() != N) throw std::invalid_argument(FormatIndexed("{0} components were expected", N));
    for (size_t i = 0; i < N; ++i) FromJson(j[i], out[i]);
}
void FromJson(const Json& j, Vector2& out) {
    float c[2];
    Components(j, c);
    out = {c[0], c[1]};
}
void FromJson(const Json& j, Vector3& out) {
    float c[3];
    Components(j, c);
    out = {c[0], c[1], c[2]};
}
void FromJson(const Json& j, Vector2Int& out) {
    int c[2];
    Components(j, c);
    out = {c[0], c[1]};
}
void FromJson(const Json& j, Vector3Int& out) {
    int c[3];
    Components(j, c);
    out = {c[0], c[1], c[2]};
}
void FromJson(const Json& j, Color& out) {
    float c[4];
    Components(j, c);
    out = {c[0], c[1], c[2], c[3]};
}
void FromJson(const Json& j, Color32& out) {
    uint8_t c[4];
    Components(j, c);
    out = {c[0], c[1], c[2], c[3]};
}

// Arrays: null is the empty array.
template <class T>
void FromJson(const Json& j, std::vector<T>& out) {
    // Clearing first drops what the caller's vector held. If an element fails, the ones before it
    // remain in `out`.
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) throw std::invalid_argument("an array was expected");
    out.reserve(j.size());
    for (const Json& e : j) {
        T v{};
        FromJson(e, v);
        out.push_back(std::move(v));
    }
}
// std::vector<bool> has no element references.
void FromJson(const Json& j, std::vector<bool>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) throw std::invalid_argument("an array was expected");
    for (const Json& e : j) {
        bool v = false;
        FromJson(e, v);
        out.push_back(v);
    }
}
template <class Wrapper>
    requires requires(Wrapper w) { w.array; }
void FromJson(const Json& j, Wrapper& out) {
    // The wrapper has no level of its own in the JSON: [[1, 2], [3]] read as std::vector<IntArr>
    // gives two wrappers, the first filled from [1, 2].
    FromJson(j, out.array);
}

}  // namespace

ExcelAssetReader::ExcelAssetReader(std::string_view assetText, std::string_view assetName,
                                   std::initializer_list<Column> columns)
    : impl_(std::make_unique<Impl>()) {
    impl_->assetName = std::string(assetName);
    auto fail = [&](std::string_view what) {
        throw ExcelDataError(FormatIndexed("Table asset \"{0}\": {1}", assetName, what));
    };
    Json asset;
    try {
        asset = Json::parse(assetText);
    } catch (const Json::exception& e) {  // syntax, or a number no double holds (1e999)
        fail(e.what());
    }
    if (!asset.is_object()) fail("not a table asset");
    const auto format = asset.find("format");
    // The type test matters, since 1.0 would compare equal to 1.
    if (format == asset.end() || !format->is_number_integer() || *format != kFormat)
        fail(FormatIndexed("format {0} was expected", kFormat));
    const auto cols = asset.find("columns");
    const auto items = asset.find("items");
    if (cols == asset.end() || !cols->is_array() || items == asset.end() || !items->is_array())
        fail("columns or items are missing");

    // The compiled row class and the asset must come from the same spreadsheet layout.
    bool same = cols->size() == columns.size();
    size_t i = 0;
    for (const Column& c : columns) {
        impl_->columnNames.emplace_back(c.name);
        // Once `same` is false the asset's columns are no longer indexed, as they may be fewer
        // than the compiled ones.
        if (!same) continue;
        const Json& col = (*cols)[i++];
        auto textIs = [&col](const char* member, std::string_view wanted) {
            const auto it = col.find(member);
            return it != col.end() && it->is_string() && it->get_ref<const std::string&>() == wanted;
        };
        // Compared position by position, since rows carry no names: two swapped columns are
        // refused rather than read as each other.
        same = col.is_object() && textIs("name", c.name) && textIs("type", c.type);
    }
    if (!same) fail("its columns differ from the compiled table class; rebuild the game so that both come from the same spreadsheet");
    // Cell relies on each row being an array; the row's length is not checked.
    for (const Json& row : *items)
        if (!row.is_array()) fail("a row is not an array");
    impl_->items = std::move(*items);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
ExcelAssetReader::~ExcelAssetReader() = default;

size_t ExcelAssetReader::RowCount() const { return impl_->items.size(); }

std::string ExcelAssetReader::Text(size_t row, size_t column) const {
    std::optional<std::string> text;
    // A null cell becomes an empty text, which the enum overloads of Read then hand to
    // StringUtility.
    Read(row, column, text);
    return text.value_or("");
}

// The type of `out` picks the FromJson overload; a standard exception from it is replaced by the
// ExcelDataError that Fail throws.
#define GAME_EXCEL_READ(Type)                                                   \
    void ExcelAssetReader::Read(size_t row, size_t column, Type& out) const {  \
        try {                                                                   \
            FromJson(impl_->Cell(row, column), out);                            \
        } catch (const std::exception& e) {                                     \
            impl_->Fail(row, column, e.what());                                 \
        }                                                                       \
    }

// Each non-template Read declared in the class needs its line here, or a call to it fails to link.
GAME_EXCEL_READ(int)
GAME_EXCEL_READ(float)
GAME_EXCEL_READ(bool)
GAME_EXCEL_READ(std::optional<std::string>)
GAME_EXCEL_READ(std::vector<int>)
GAME_EXCEL_READ(std::vector<float>)
GAME_EXCEL_READ(std::vector<bool>)
GAME_EXCEL_READ(std::vector<std::string>)
GAME_EXCEL_READ(std::vector<IntArr>)
GAME_EXCEL_READ(std::vector<FloatArr>)
GAME_EXCEL_READ(std::vector<BoolArr>)
GAME_EXCEL_READ(std::vector<StringArr>)
GAME_EXCEL_READ(Vector2)
GAME_EXCEL_READ(Vector3)
GAME_EXCEL_READ(Vector2Int)
GAME_EXCEL_READ(Vector3Int)
GAME_EXCEL_READ(std::vector<Vector2>)
GAME_EXCEL_READ(std::vector<Vector3>)
GAME_EXCEL_READ(std::vector<Vector2Int>)
GAME_EXCEL_READ(std::vector<Vector3Int>)
GAME_EXCEL_READ(std::vector<Vector2Arr>)
GAME_EXCEL_READ(std::vector<Vector3Arr>)
GAME_EXCEL_READ(std::vector<Vector2IntArr>)
GAME_EXCEL_READ(std::vector<Vector3IntArr>)
GAME_EXCEL_READ(Color)
GAME_EXCEL_READ(Color32)
GAME_EXCEL_READ(std::vector<Color>)
GAME_EXCEL_READ(std::vector<Color32>)
GAME_EXCEL_READ(std::vector<ColorArr>)
GAME_EXCEL_READ(std::vector<Color32Arr>)

#undef GAME_EXCEL_READ

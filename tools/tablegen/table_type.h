#pragma once
// What a column's type text means: the field type of the generated row class, and how a cell
// of that type is checked and parsed.
//
// Type texts are compared in lower case ("Int", "INT" and "int" are the same), except the
// enum forms, which must begin with the lower-case word enum and are split at "|":
//   enum|T, enum[]|T, enum[][]|T           the first piece is the form, the last the enum type
//   enum|game/pool_item_type.h|T           pieces in between name headers to include for T
#include <string>
#include <string_view>
#include <vector>

struct TableType {
    enum class Kind { Int, Float, Bool, String, Vector2, Vector3, Vector2Int, Vector3Int, Color, Color32, Enum };

    /// False for a type text of none of the known forms; such a column is treated as a
    /// string column (and refused by the command-line generator).
    bool known = false;
    Kind kind = Kind::String;
    /// 0 scalar, 1 one-dimensional array, 2 two-dimensional array.
    int rank = 0;
    std::string enumName;
    std::vector<std::string> enumHeaders;
    /// The type text as recorded in the data asset: lower case, or as written for enums.
    std::string assetType;

    static TableType Parse(std::string_view typeText);

    /// The C++ type of the row field.
    std::string FieldType() const;
    /// The element type of an array column (for a two-dimensional one, the row wrapper).
    std::string ElementType() const;
    /// The element type of a two-dimensional column's rows.
    std::string ScalarType() const;
    /// Whether getters return the value itself rather than a reference: true for numbers,
    /// booleans, enums, vectors and colours; false for texts, arrays and row wrappers.
    static bool ReturnsByValue(const std::string& cppType);
    /// Whether the type can key the id index (a scalar that is not a vector or colour).
    bool CanBeKey() const;

private:
    std::string BaseType() const;
    std::string WrapperType() const;
};

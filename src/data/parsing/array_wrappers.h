#pragma once
// One row of a two-dimensional table cell: a cell such as 1|2&3|4 becomes an array of two
// wrappers, each holding one row's elements in `array`. An empty `array` means the row's text
// was empty ("no array"): a parsed row always has at least one element.
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

struct StringArr {
    std::vector<std::string> array;
    bool operator==(const StringArr&) const = default;
};
struct IntArr {
    std::vector<int> array;
    bool operator==(const IntArr&) const = default;
};
struct FloatArr {
    std::vector<float> array;
    bool operator==(const FloatArr&) const = default;
};
struct BoolArr {
    std::vector<bool> array;
    bool operator==(const BoolArr&) const = default;
};
struct Vector2Arr {
    std::vector<Vector2> array;
    bool operator==(const Vector2Arr&) const = default;
};
struct Vector3Arr {
    std::vector<Vector3> array;
    bool operator==(const Vector3Arr&) const = default;
};
struct Vector2IntArr {
    std::vector<Vector2Int> array;
    bool operator==(const Vector2IntArr&) const = default;
};
struct Vector3IntArr {
    std::vector<Vector3Int> array;
    bool operator==(const Vector3IntArr&) const = default;
};
struct ColorArr {
    std::vector<Color> array;
    bool operator==(const ColorArr&) const = default;
};
struct Color32Arr {
    std::vector<Color32> array;
    bool operator==(const Color32Arr&) const = default;
};
template <class T>
struct EnumArr {
    std::vector<T> array;
    bool operator==(const EnumArr&) const = default;
};

#pragma once
// What the cell parsers need to know about an enum that a table column uses: its name (for
// error messages) and its values with their names. C++ cannot list an enum's values by itself,
// so every enum used in a table specialises `EnumTraits` next to its definition:
//
//   enum class PoolItemType { 线条 = 0, 填充 = 1 };
//   template <> struct EnumTraits<PoolItemType> {
//       static constexpr std::string_view typeName = "PoolItemType";
//       static constexpr EnumEntry<PoolItemType> entries[] = {{"线条", PoolItemType::线条},
//                                                             {"填充", PoolItemType::填充}};
//   };
#include <string_view>
#include <type_traits>

template <class T>
struct EnumEntry {
    std::string_view name;
    T value;
};

template <class T>
struct EnumTraits;  // specialised per enum, see above

template <class T>
concept TableEnum = std::is_enum_v<T> && requires {
    { EnumTraits<T>::typeName } -> std::convertible_to<std::string_view>;
    EnumTraits<T>::entries[0].name;
};

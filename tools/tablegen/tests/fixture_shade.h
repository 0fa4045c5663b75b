#pragma once
// An enum for the generator's fixture table, with the names the cell parser needs.
#include "data/parsing/enum_traits.h"

enum class FixtureShade { None = 0, Light = 1, Dark = 2 };

template <>
struct EnumTraits<FixtureShade> {
    static constexpr std::string_view typeName = "FixtureShade";
    static constexpr EnumEntry<FixtureShade> entries[] = {
        {"None", FixtureShade::None}, {"Light", FixtureShade::Light}, {"Dark", FixtureShade::Dark}};
};

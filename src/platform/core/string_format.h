#pragma once
// Positional formatting in the style of the game's message texts: "{0} ... {1}".
// Each argument is converted with ToText; a placeholder without an argument stays as written.
// (GCC 12 has no std::format.)
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(v));
    } else {
        std::ostringstream os;
        os << v;
        return os.str();
    }
}

std::string FormatIndexedImpl(std::string_view pattern, const std::vector<std::string>& args);

template <class... Args>
std::string FormatIndexed(std::string_view pattern, const Args&... args) {
    return FormatIndexedImpl(pattern, std::vector<std::string>{ToText(args)...});
}

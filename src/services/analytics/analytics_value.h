#pragma once
// One value of an analytics event: a 32-bit integer, a boolean or a text. The JSON writer puts
// integers as numbers, booleans as true/false and texts in quotes. Parameters keep the order in
// which they were given.
#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class AnalyticsValue final {
public:
    AnalyticsValue(int v) : value(v) {}  // NOLINT: implicit, values are written inline
    AnalyticsValue(bool v) : value(v) {}  // NOLINT
    AnalyticsValue(const char* v) : value(std::string(v ? v : "")) {}  // NOLINT
    AnalyticsValue(std::string v) : value(std::move(v)) {}  // NOLINT
    AnalyticsValue(std::string_view v) : value(std::string(v)) {}  // NOLINT
    /// Other integer types are narrowed to the 32 bits the back end takes.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, int> && !std::same_as<T, char>)
    AnalyticsValue(T v) : value(static_cast<int>(v)) {}  // NOLINT

    std::variant<int, bool, std::string> value;

    /// The value's text form: decimal, True/False, or the text itself.
    std::string Text() const;
    bool operator==(const AnalyticsValue&) const = default;
};

/// An event's parameters, in order.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

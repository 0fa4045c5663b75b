/*
 * Wraps nlohmann-json so that parse faults come back as nullopt with a text, and numbers are
 * checked for range before they are narrowed.
 */
#include "services/net/json_text.h"

#include <cstdint>
#include <stdexcept>

namespace {
struct TooDeep final : std::runtime_error {
    TooDeep() : std::runtime_error("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};
}  // namespace

std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error) {
    try {
        OrderedJson::parser_callback_t guard = [](int depth, OrderedJson::parse_event_t event, OrderedJson&) {
            // The outermost bracket opens at depth 0, so 64 levels pass and the 65th throws; the
            // catch below turns that into nullopt.
            if ((event == OrderedJson::parse_event_t::object_start || event == OrderedJson::parse_event_t::array_start) &&
                depth >= kMaxJsonDepth)
                throw TooDeep();
            return true;
        };
        return OrderedJson::parse(text.begin(), text.end(), guard);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<int> JsonToInt32(const OrderedJson& value) {
    // Must come first: is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as int64_t would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v <= uint64_t(INT32_MAX) ? std::optional<int>(int(v)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        return v >= INT32_MIN && v <= INT32_MAX ? std::optional<int>(int(v)) : std::nullopt;
    }
    return std::nullopt;
}

std::string WriteJson(const OrderedJson& value, bool asciiOnly) {
    return value.dump(-1, ' ', asciiOnly, OrderedJson::error_handler_t::replace);
}

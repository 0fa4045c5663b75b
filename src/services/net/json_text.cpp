#include "services/net/json_text.h"

#include <stdexcept>

namespace {
struct TooDeep final : std::runtime_error {
    TooDeep() : std::runtime_error("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};
}  // namespace

std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error) {
    try {
        OrderedJson::parser_callback_t guard = [](int depth, OrderedJson::parse_event_t event, OrderedJson&) {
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

std::string WriteJson(const OrderedJson& value, bool asciiOnly) {
    return value.dump(-1, ' ', asciiOnly, OrderedJson::error_handler_t::replace);
}

#pragma once
// JSON read from and written for the publisher's servers (nlohmann-json).
//
// Answers come from outside: they are parsed with a nesting limit (a hostile answer of a million
// '[' must not exhaust the stack) and never with exceptions escaping. Texts written are always
// valid JSON, even when a value holds ill-formed UTF-8 (such bytes become U+FFFD).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

using OrderedJson = nlohmann::ordered_json;

/// Nothing the servers send nests deeper than a few levels.
inline constexpr int kMaxJsonDepth = 64;

/// The parsed value, or nullopt with `error` describing the fault.
std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error = nullptr);

/// A JSON number as a 32-bit integer: an integer in range, or nullopt (a fraction, a number
/// beyond the int range such as 1e40, or anything that is not a number). Checked before any
/// conversion.
std::optional<int> JsonToInt32(const OrderedJson& value);

/// Compact JSON text. `asciiOnly` writes every non-ASCII character as a \u escape.
std::string WriteJson(const OrderedJson& value, bool asciiOnly = false);

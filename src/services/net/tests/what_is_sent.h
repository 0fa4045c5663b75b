#pragma once
// Test support: the README's table of what leaves the device (between the markers
// "<!-- what-is-sent: begin -->" and "<!-- what-is-sent: end -->"), read into rows, and the
// members of a request as that table names them, so tests can hold every recorded request
// against it.
//
// A row: "description: `METHOD /path{placeholder}...` ..." in the first column, then one cell
// per mode (child mode, child mode with sharing, child mode off): "not sent", or the request's
// members in backticks (none: no body). A member is a body member ("deviceNum"), one level into
// an object ("device.mem") or into an array of objects ("events[].name"), or an extra header
// ("apiSign:").
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace what_is_sent {

enum Mode { kChild = 0, kSharing = 1, kOff = 2 };

struct Row {
    std::string request;  // "GET /path/{x}"
    std::string method;
    std::regex target;
    std::array<std::optional<std::set<std::string>>, 3> fields;  // nullopt: not sent
};

inline std::vector<std::string> Backticked(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = text.find('`'); at != std::string::npos;) {
        size_t end = text.find('`', at + 1);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at + 1, end - at - 1));
        at = text.find('`', end + 1);
    }
    return out;
}

inline std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

/// The rows, or an empty list with `error` set.
inline std::vector<Row> ReadTable(const std::string& readmePath, std::string& error) {
    std::ifstream in(readmePath);
    if (!in) {
        error = "cannot read " + readmePath;
        return {};
    }
    std::vector<Row> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<!-- what-is-sent: begin -->") != std::string::npos) inside = true;
        if (line.find("<!-- what-is-sent: end -->") != std::string::npos) break;
        if (!inside || line.rfind("| ", 0) != 0 || line.rfind("| request", 0) == 0) continue;
        std::vector<std::string> cells = Cells(line);
        if (cells.size() < 4) {
            error = "a row without four cells: " + line;
            return {};
        }
        std::vector<std::string> request = Backticked(cells[0]);
        size_t space = request.empty() ? std::string::npos : request[0].find(' ');
        if (space == std::string::npos) {
            error = "a row whose first cell names no `METHOD /path`: " + line;
            return {};
        }
        Row row;
        row.request = request[0];
        row.method = request[0].substr(0, space);
        std::string path = request[0].substr(space + 1), pattern;
        for (size_t i = 0; i < path.size(); ++i) {
            char c = path[i];
            if (c == '{') {
                size_t close = path.find('}', i);
                pattern += "[^/?&]+";
                i = close;
            } else if (std::string("\\^$.|?*+()[]").find(c) != std::string::npos) {
                pattern += '\\';
                pattern += c;
            } else {
                pattern += c;
            }
        }
        row.target = std::regex(pattern);
        for (int mode = 0; mode < 3; ++mode) {
            const std::string& cell = cells[size_t(mode) + 1];
            if (cell.find("not sent") != std::string::npos) continue;
            std::vector<std::string> names = Backticked(cell);
            // "the same ..." repeats the cell before.
            if (names.empty() && cell.find("the same") != std::string::npos && mode > 0) {
                row.fields[size_t(mode)] = row.fields[size_t(mode) - 1];
                continue;
            }
            row.fields[size_t(mode)] = std::set<std::string>(names.begin(), names.end());
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) error = "no rows between the what-is-sent markers of " + readmePath;
    return rows;
}

/// Headers every request may carry, which the table leaves out.
inline bool OrdinaryHeader(const std::string& name) {
    static const std::set<std::string> kOrdinary = {"accept", "accept-encoding", "content-type", "content-length", "host",
                                                    "connection", "user-agent", "expect"};
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return kOrdinary.count(lower) || lower.rfind("remote_", 0) == 0 || lower.rfind("local_", 0) == 0;
}

/// The members of a request as the table names them.
inline std::set<std::string> FieldsOf(const std::map<std::string, std::string>& headers, const std::string& body) {
    std::set<std::string> out;
    for (const auto& [name, value] : headers)
        if (!OrdinaryHeader(name)) out.insert(name + ":");
    if (body.empty()) return out;
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) {
        out.insert("(a body that is not a JSON object)");
        return out;
    }
    for (const auto& [key, value] : json.items()) {
        if (value.is_object()) {
            for (const auto& [sub, ignored] : value.items()) out.insert(key + "." + sub);
        } else if (value.is_array() && !value.empty() && value.front().is_object()) {
            for (const auto& item : value)
                for (const auto& [sub, ignored] : item.items()) out.insert(key + "[]." + sub);
        } else {
            out.insert(key);
        }
    }
    return out;
}

/// The row a request belongs to, or null.
inline const Row* RowOf(const std::vector<Row>& rows, const std::string& method, const std::string& target) {
    for (const Row& row : rows)
        if (row.method == method && std::regex_match(target, row.target)) return &row;
    return nullptr;
}

inline std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(none)" : out;
}

}  // namespace what_is_sent

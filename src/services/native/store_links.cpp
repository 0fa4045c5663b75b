/*
 * Walks a package name part by part between its dots, and joins it to a store address only once
 * every part has passed.
 */
#include "services/native/store_links.h"

bool StoreLinks::IsValidPackageName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    int parts = 0;
    size_t start = 0;
    // The bound includes start == size: after a trailing dot, as in "com.x.", one more pass finds
    // an empty part and refuses the name.
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) return false;
        char first = part.front();
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
        for (char c : part)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A lone word such as "example" counts one part and fails.
    return parts >= 2;
}

std::string StoreLinks::MarketDetails(std::string_view packageName) {
    if (!IsValidPackageName(packageName)) return {};
    return "market://details?id=" + std::string(packageName);
}

std::string StoreLinks::WebDetails(std::string_view packageName) {
    if (!IsValidPackageName(packageName)) return {};
    return "https://play.google.com/store/apps/details?id=" + std::string(packageName);
}

#pragma once
// Addresses of app pages in the store. Package names taken from outside (a server's list, a
// setting) are checked first: only a proper package name (dot-separated parts of letters,
// digits and underscores, each starting with a letter) can be put into an address, so nothing
// a server sends can add parameters to the address or point it elsewhere.
#include <string>
#include <string_view>

class StoreLinks final {
public:
    static bool IsValidPackageName(std::string_view packageName);
    /// "market://details?id=" + package (the store app's page), or "" for an invalid name.
    static std::string MarketDetails(std::string_view packageName);
    /// The store's public web page of the app, or "" for an invalid name.
    static std::string WebDetails(std::string_view packageName);
};

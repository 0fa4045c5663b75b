#pragma once
// A configuration table that cannot be used: a duplicate id, a missing or unreadable data
// asset. Loading stops with it (tables are loaded once, before the game scene).
#include <stdexcept>

class ExcelDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

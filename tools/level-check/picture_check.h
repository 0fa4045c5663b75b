#pragma once
// Loads one level picture the way the game does and checks the conventions its levels rest on:
// it parses; its "pt" group has at least one stroke to trace and one region to colour; every
// region, and every extra fill of "zs", is a solid colour; every region encloses an area; "ts"
// holds one fill path per region;
// and every shape is a single subpath (only the first is ever drawn, traced or filled).
#include <string>
#include <vector>

#include "tablegen/table_problem.h"

struct PictureInfo {
    bool loaded = false;
    int strokes = 0;
    int regions = 0;
    int fillPaths = 0;
};

class PictureCheck final {
public:
    /// Checks the picture at `path`; problems name `shownPath`.
    static PictureInfo Check(const std::string& path, const std::string& shownPath, TableProblems& problems);
};

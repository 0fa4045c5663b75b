#pragma once
// Checks the game's content as a whole, before a player finds the fault: every spreadsheet of
// the tables folder parses (as the table generator would build it), the tables refer only to
// pictures and rows that exist, album levels are numbered without gaps, every level picture
// loads and follows the picture conventions, every picture colour list and animation slot list
// parses and has one group per region of its picture, and every localization term the tables
// use has its texts, no picture is shown by two levels, and the head, thumbnail and album
// pictures the tables name have their SVG sources. Candidate lists whose colours look alike to
// protan, deutan or tritan vision are noted (drawing/colour_vision.h). Each problem names the file, and for tables the row and column.
#include <string>
#include <vector>

#include "tablegen/table_problem.h"

struct LevelCheckOptions {
    std::string tablesDir;    // the .tsv spreadsheets
    std::string picturesDir;  // <svg id>.svg
    /// Paths in messages are shown relative to this folder (the repository), when set.
    std::string shownRoot;
    /// The completion skeletons (<svg id>.json); when set, every slot the spine table names
    /// must be in its picture's skeleton.
    std::string skeletonsDir;
    /// The folder holding the sprite sources Head/<people>.svg, Thumbnail/<svg id>.svg and
    /// Atlas/<album id>.svg; when empty the sprites are not checked.
    std::string spritesDir;
};

struct LevelCheckReport {
    TableProblems problems;
    /// Worth a look but not a fault: pictures of the folder that no table uses.
    TableProblems notes;
    int tables = 0;
    int rows = 0;
    int pictures = 0;
    /// The configured candidate lists, and those with two candidates a colour-vision deficiency
    /// makes look alike (each also a note: worth changing, not a fault).
    int palettes = 0;
    int palettesFailing = 0;
};

class LevelChecker final {
public:
    static LevelCheckReport Run(const LevelCheckOptions& options);
    /// Checks single pictures on their own, outside the tables (an author's work in progress);
    /// paths in messages are shown as given.
    static LevelCheckReport RunPictures(const std::vector<std::string>& paths);
};

/*
 * Reads the table files of a folder into sheets, then runs a series of checks over them that
 * append to one shared report. A sheet takes part in the cross-checks only while it counts as
 * usable: it was read without a new problem and, for the required tables, has its listed columns.
 * The checks look up sheets by table name and pictures by number, and each picture is examined
 * once and then remembered. Order matters: the level and picture-row checks record the numbers
 * that the bubble check compares, and the search for unused pictures comes last, when the tables'
 * references have been collected. Single pictures can also be checked directly, without any table.
 */
#include "level-check/level_checker.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <set>

#include "data/parsing/string_utility.h"
#include "drawing/colour_vision.h"
#include "platform/core/hex.h"
#include "level-check/picture_check.h"
#include "platform/skeleton/skeleton_data.h"
#include "tablegen/excel_asset_creater.h"
#include "tablegen/spreadsheet_reader.h"
#include "tablegen/table_layout_check.h"
#include "tablegen/table_type.h"

namespace fs = std::filesystem;

namespace {

// The tables the game loads, with the columns this checker reads.
struct Required {
    // Must equal the key under which ReadSheets stores the sheet: the table's own name, or the
    // file stem when it has none.
    const char* name;
    std::vector<const char*> columns;
};
// A check that reads a new column of one of these tables needs that column listed here; otherwise
// its absence goes unreported and each cell reads as empty text.
const Required kRequired[] = {
    {"G关卡配置", {"id", "svg_id", "type", "type_lv"}},
    {"Svg配置", {"id", "people", "bubbles", "fill_count", "fill_colors"}},
    {"Q气泡配置表", {"id", "type", "detail"}},
    {"J结算语言配置表", {"id", "language"}},
    {"T图集配置表", {"id", "name"}},
    {"Spine配置", {"id", "fill_slots", "fill_colors"}},
};
constexpr const char* kLanguageTable = "L多语言配置表";

// One table as read. Its accessors take i, an index into source, so the checks loop over data rows
// without knowing where these lie in the spreadsheet.
struct Sheet {
    std::string file;
    ExcelMediumData data;
    std::vector<size_t> source;  // data rows: indexes into data.allRowItemList (no copy, no maps)
    // Starts false and is set by ReadSheets; Run may clear it again when a required column is
    // missing. Get hides sheets where it is false.
    bool usable = false;

    size_t RowCount() const { return source.size(); }

    // Gives a position counted from 1, so that 0 can mean "no such column". With the names id,
    // type, detail, "type" gives 2.
    int ColumnOf(const std::string& name) const {
        if (!data.propertyNameArray) return 0;
        const auto& names = *data.propertyNameArray;
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? 0 : int(it - names.begin()) + 1;
    }
    // Turns the index i into the row number shown in messages, which differs from i because not
    // every line of the spreadsheet is a data row.
    int RowOf(size_t i) const { return data.RowNumber(source[i]); }
    // A row may hold fewer cells than there are column names. Asking for column 3 of a row with
    // two cells gives empty text, the same as an empty cell or an unknown column.
    std::string Text(size_t i, const std::string& name) const {
        const int column = ColumnOf(name);
        const auto& cells = data.allRowItemList[source[i]];
        return column > 0 && size_t(column) <= cells.size() ? cells[size_t(column) - 1] : std::string();
    }
    int Int(size_t i, const std::string& name) const { return StringUtility::StringToInt(Text(i, name)); }
};

// Guarantees that positions 0 to 5 are hexadecimal digits, which CheckColourVision relies on when
// it indexes them without a test of its own.
bool IsHexColour(std::string_view s) {
    if (s.size() < 6) return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold
    // when the cell contains non-ASCII text.
    for (size_t i = 0; i < 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Meant for one Run per object: the maps and sets below fill up during the run and are not
// cleared. Problems go straight into the caller's report.
class Checker {
public:
    // Both arguments are kept as references, so they must outlive the Checker.
    Checker(const LevelCheckOptions& options, LevelCheckReport& report) : opt_(options), report_(report) {}

    void Run() {
        ReadSheets();
        for (const Required& r : kRequired) {
            auto it = sheets_.find(r.name);
            if (it == sheets_.end()) {
                // There is no sheet to take a file name from here, so the path is built from the
                // table name.
                FileProblem(Shown(fs::path(opt_.tablesDir) / (std::string(r.name) + ".tsv")),
                            "the table is missing; the game cannot start without it");
                continue;
            }
            Sheet& sheet = it->second;
            // Its problems were reported while it was read, so a list of missing columns would
            // only add noise.
            if (!sheet.usable) continue;
            bool complete = true;
            for (const char* column : r.columns) {
                if (sheet.ColumnOf(column) == 0) {
                    report_.problems.push_back({sheet.file, sheet.data.nameRowNumber, 0,
                                                std::string("the column ") + column + " is missing"});
                    // The loop goes on after a missing column, so that one run lists them all.
                    complete = false;
                }
            }
            sheet.usable = complete;
        }
        // Covers all usable sheets, including tables that are not in the required list. A repeated
        // id is reported but leaves the sheet usable, so the later checks still run on it.
        for (auto& [name, sheet] : sheets_)
            if (sheet.usable) ExcelAssetCreater::CheckUniqueIds(sheet.data, report_.problems);
        CheckLevels();
        CheckPictureRows();
        CheckBubbles();
        CheckRemarks();
        CheckAnimations();
        CheckTerms();
        // Numbers whose file was not found are stored without a value and add 0. A picture used by
        // several tables has one entry and counts once.
        for (const auto& [id, info] : pictures_) report_.pictures += info.has_value();
        NoteUnusedPictures();
    }

private:
    // A picture file that no table names is never played.
    void NoteUnusedPictures() {
        std::error_code ec;
        std::vector<fs::path> files;
        // The error_code forms keep a missing or unreadable folder from throwing; the list then
        // simply ends early.
        for (fs::directory_iterator it(opt_.picturesDir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".svg") files.push_back(it->path());
        // Directory order is unspecified; sorting keeps the warnings in the same order from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string stem = file.stem().string();
            int id = 0;
            auto [end, err] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
            // The number must take up the whole stem: "12" can match, while "12a" stops before the
            // end and "draft" does not parse, so both are noted as unused. An entry in pictures_
            // means that a level, picture or animation row asked for that number.
            const bool named = err == std::errc() && end == stem.data() + stem.size() && pictures_.count(id);
            if (!named) report_.notes.push_back({Shown(file), 0, 0, "no table uses this picture"});
        }
    }

    // With the root /repo, /repo/a/1.svg is shown as a/1.svg. A path outside the root would begin
    // with "..", so it is shown as it was given, as is one that cannot be made relative.
    std::string Shown(const fs::path& path) const {
        if (opt_.shownRoot.empty()) return path.string();
        std::error_code ec;
        fs::path rel = fs::relative(path, opt_.shownRoot, ec);
        if (ec || rel.empty() || *rel.begin() == "..") return path.string();
        return rel.string();
    }
    std::string PicturePath(int svgId) const {
        return Shown(fs::path(opt_.picturesDir) / (std::to_string(svgId) + ".svg"));
    }

    // The SVG source of the sprite "<folder>/<name>" that a cell names (the build renders it).
    void SpriteSource(const Sheet& sheet, size_t i, const std::string& column, const std::string& folder,
                      const std::string& name, const std::string& what) {
        if (opt_.spritesDir.empty()) return;
        const fs::path source = fs::path(opt_.spritesDir) / folder / (name + ".svg");
        std::error_code ec;
        if (!fs::is_regular_file(source, ec))
            Problem(sheet, i, column, "the " + what + " \"" + folder + "/" + name + "\" has no picture (" + Shown(source) + ")");
    }

    // Row and column 0 mark a problem that belongs to the file as a whole.
    void FileProblem(const std::string& file, const std::string& message) {
        report_.problems.push_back({file, 0, 0, message});
    }
    void Problem(const Sheet& sheet, size_t i, const std::string& column, const std::string& message) {
        const int col = sheet.ColumnOf(column);
        report_.problems.push_back(
            {sheet.file, sheet.RowOf(i), col, "column " + column + " (" + ColumnLetters(col) + "): " + message});
    }
    // Null means the table is absent or unusable, and callers then skip their check. The pointer
    // stays valid through the checks, since sheets_ gains no entries after ReadSheets.
    const Sheet* Get(const char* name) const {
        auto it = sheets_.find(name);
        return it != sheets_.end() && it->second.usable ? &it->second : nullptr;
    }

    void ReadSheets() {
        std::error_code ec;
        if (!fs::is_directory(opt_.tablesDir, ec)) {
            FileProblem(Shown(opt_.tablesDir), "the tables folder does not exist");
            return;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(opt_.tablesDir, ec))
            if (entry.path().extension() == ".tsv") files.push_back(entry.path());
        // Gives problems a fixed order, independent of how the file system lists the folder.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            Sheet sheet;
            sheet.file = Shown(path);
            // The report is shared by all files, so growth past this count is what shows that the
            // current file has a problem. If 4 problems were there before and 5 are there now,
            // this sheet is unusable.
            const size_t before = report_.problems.size();
            sheet.data = SpreadsheetReader::ReadFile(path.string(), report_.problems, sheet.file);
            if (sheet.data.isValid) TableLayoutCheck::Check(sheet.data, report_.problems);
            // The generator's own cell checks, so that the checker also catches what would stop
            // the build.
            if (report_.problems.size() == before) ExcelAssetCreater::CreateAssetText(sheet.data, report_.problems);
            sheet.usable = report_.problems.size() == before;
            // Indexes rather than pointers or copies, so they still fit after the sheet is moved
            // into the map.
            sheet.source = sheet.data.DataRows();
            ++report_.tables;
            // Has to come before the move below, which may leave the sheet without its rows.
            report_.rows += int(sheet.RowCount());
            sheets_[sheet.data.excelName.value_or(path.stem().string())] = std::move(sheet);
        }
    }

    // Checks a picture on first request and answers from pictures_ afterwards, so its own problems
    // are listed once however many rows use it. Null means the file does not exist; reporting that
    // is left to the caller, which knows the row. A picture that exists but did not load is
    // returned with loaded false.
    const PictureInfo* Picture(int svgId) {
        auto it = pictures_.find(svgId);
        if (it == pictures_.end()) {
            fs::path path = fs::path(opt_.picturesDir) / (std::to_string(svgId) + ".svg");
            std::optional<PictureInfo> info;
            std::error_code ec;
            if (fs::exists(path, ec)) info = PictureCheck::Check(path.string(), Shown(path), report_.problems);
            it = pictures_.emplace(svgId, info).first;
        }
        // The pointer remains valid while more pictures are added, because a std::map does not
        // move its elements.
        return it->second ? &*it->second : nullptr;
    }


    // Works in two passes: the first checks each row and sorts the level numbers by album, the
    // second looks for gaps once all rows are known. It also fills levelPictures_ for
    // CheckBubbles.
    void CheckLevels() {
        const Sheet* levels = Get("G关卡配置");
        if (!levels) return;
        const Sheet* albums = Get("T图集配置表");
        std::set<int> albumIds;
        if (albums)
            for (size_t i = 0; i < albums->RowCount(); ++i) {
                // Without a usable album table this set stays empty, and the test of a level's
                // album is skipped instead of failing for every row.
                albumIds.insert(albums->Int(i, "id"));
                SpriteSource(*albums, i, "id", "Atlas", std::to_string(albums->Int(i, "id")), "album picture");
            }

        struct Album {
            // A gap has no row of its own, so it is reported at the album's first row.
            size_t firstRow;
            std::map<int, size_t> levels;  // level number → row
        };
        std::map<int, Album> byAlbum;
        // Albums in order of first appearance, so that gaps are reported in table order and not by
        // album number.
        std::vector<int> order;
        for (size_t i = 0; i < levels->RowCount(); ++i) {
            const int svg = levels->Int(i, "svg_id");
            if (!Picture(svg)) Problem(*levels, i, "svg_id", "picture " + std::to_string(svg) + " does not exist (" + PicturePath(svg) + ")");
            // The first row stays stored when emplace finds the picture already there. If rows 5,
            // 9 and 12 share a picture, rows 9 and 12 are reported and both point to row 5.
            if (auto [seen, fresh] = levelRowOfPicture_.emplace(svg, i); !fresh)
                Problem(*levels, i, "svg_id",
                        "picture " + std::to_string(svg) + " is already shown by row " +
                            std::to_string(levels->RowOf(seen->second)) + "; every level shows a picture of its own");
            SpriteSource(*levels, i, "svg_id", "Thumbnail", std::to_string(svg), "thumbnail");
            levelPictures_.insert(svg);

            const int album = levels->Int(i, "type");
            if (albums && !albumIds.count(album))
                Problem(*levels, i, "type", "album " + std::to_string(album) + " has no row in T图集配置表 (its title)");
            // The album is registered before its level number is judged, so an album may end up
            // with no valid level at all.
            auto [a, freshAlbum] = byAlbum.emplace(album, Album{i, {}});
            if (freshAlbum) order.push_back(album);

            const int level = levels->Int(i, "type_lv");
            if (level < 1) {
                Problem(*levels, i, "type_lv", "level numbers start at 1");
                // A number below 1 stays out of the map, since it has no place in a run that
                // starts at 1.
                continue;
            }
            auto [l, freshLevel] = a->second.levels.emplace(level, i);
            if (!freshLevel)
                Problem(*levels, i, "type_lv",
                        "level " + std::to_string(level) + " of album " + std::to_string(album) +
                            " is also given in row " + std::to_string(levels->RowOf(l->second)));
        }
        for (int album : order) {
            const Album& a = byAlbum[album];
            // An empty map has no last element, so rbegin below must not be reached.
            if (a.levels.empty()) continue;
            // The map is sorted by level number, so its last key is the highest. Levels 1, 2 and 5
            // give last = 5, and the loop collects "3, 4" as missing.
            const int last = a.levels.rbegin()->first;
            std::string missing;
            for (int n = 1; n <= last; ++n)
                if (!a.levels.count(n)) missing += (missing.empty() ? "" : ", ") + std::to_string(n);
            if (!missing.empty())
                Problem(*levels, a.firstRow, "type_lv",
                        "album " + std::to_string(album) + " has no level " + missing +
                            "; the levels of an album must run 1.." + std::to_string(last) + " without gaps");
        }
    }

    // A colour list: groups split by ';', colours inside a group by '&' (or one colour per
    // group). Returns the group count, or reports and returns nothing.
    std::optional<size_t> ParseColourGroups(const Sheet& sheet, size_t i, const std::string& column, bool oneEach) {
        // Kept in a local variable because the split groups and colours are views into it.
        const std::string text = sheet.Text(i, column);
        if (text.empty()) {
            Problem(sheet, i, column, "the colour list is empty; every region would log a colour error");
            return std::nullopt;
        }
        auto groups = StringUtility::Split(text, ";");
        for (size_t g = 0; g < groups.size(); ++g) {
            // "FF0000&00FF00;0000FF" without oneEach is two groups, the first with two colours,
            // and the result is 2.
            auto colours = oneEach ? std::vector<std::string_view>{groups[g]} : StringUtility::Split(groups[g], "&");
            for (size_t c = 0; c < colours.size(); ++c) {
                if (!IsHexColour(colours[c])) {
                    Problem(sheet, i, column,
                            "group " + std::to_string(g + 1) + (oneEach ? "" : ", colour " + std::to_string(c + 1)) +
                                ": \"" + std::string(colours[c]) + "\" is not six hexadecimal digits RRGGBB");
                    // Stops at the first bad colour, so a cell gives at most one such problem. The
                    // empty result also tells callers not to compare group counts.
                    return std::nullopt;
                }
            }
        }
        return groups.size();
    }

    // Also fills pictureRows_, which CheckBubbles needs to find level pictures without a row.
    void CheckPictureRows() {
        const Sheet* svg = Get("Svg配置");
        if (!svg) return;
        const Sheet* bubbles = Get("Q气泡配置表");
        std::set<int> bubbleIds;
        if (bubbles)
            for (size_t i = 0; i < bubbles->RowCount(); ++i) bubbleIds.insert(bubbles->Int(i, "id"));
        for (size_t i = 0; i < svg->RowCount(); ++i) {
            const int id = svg->Int(i, "id");
            pictureRows_.insert(id);
            const PictureInfo* picture = Picture(id);
            if (!picture) Problem(*svg, i, "id", "picture " + std::to_string(id) + " does not exist (" + PicturePath(id) + ")");
            if (svg->Text(i, "people").empty())
                Problem(*svg, i, "people", "every picture row needs a character");
            else
                SpriteSource(*svg, i, "people", "Head", svg->Text(i, "people"), "character head");
            const int bubble = svg->Int(i, "bubbles");
            if (bubbles && !bubbleIds.count(bubble))
                Problem(*svg, i, "bubbles", "bubble " + std::to_string(bubble) + " has no row in Q气泡配置表");
            auto groups = ParseColourGroups(*svg, i, "fill_colors", false);
            // Only for lists that parsed, since the digits are read there without checking.
            if (groups) CheckColourVision(*svg, i, id);
            // A picture that did not load has no region count to compare with; its own problems
            // are already in the report.
            if (groups && picture && picture->loaded && int(*groups) != picture->regions)
                Problem(*svg, i, "fill_colors",
                        std::to_string(*groups) + " colour group(s) for the " + std::to_string(picture->regions) +
                            " region(s) of picture " + std::to_string(id) + "; give one group per region, in fill order");
        }
    }

    // Each region's candidates (already known to parse) stay distinguishable to the three
    // common colour-vision deficiencies.
    void CheckColourVision(const Sheet& sheet, size_t i, int id) {
        const std::string column = "fill_colors";
        const std::string text = sheet.Text(i, column);  // the groups are views into it
        auto groups = StringUtility::Split(text, ";");
        for (size_t g = 0; g < groups.size(); ++g) {
            std::vector<Color> palette;
            for (auto hex : StringUtility::Split(groups[g], "&")) {
                auto digit = [&](size_t k) { return HexDigitValue(hex[k]); };
                // Each pair of digits becomes a channel from 0 to 1: "FF8000" gives 255, 128 and
                // 0, so 1.0, about 0.5 and 0. Alpha is fixed at 1.
                palette.push_back({float(digit(0) * 16 + digit(1)) / 255.0f, float(digit(2) * 16 + digit(3)) / 255.0f,
                                   float(digit(4) * 16 + digit(5)) / 255.0f, 1.0f});
            }
            // Counts one list per colour group, so a row with four groups adds 4.
            ++report_.palettes;
            auto clashes = ColourVision::CheckPalette(palette);
            if (clashes.empty()) continue;
            ++report_.palettesFailing;
            const int col = sheet.ColumnOf(column);
            // Row and column are repeated in the message because the command-line tool prints only
            // the file and message of a note.
            report_.notes.push_back({sheet.file, sheet.RowOf(i), col,
                                     "row " + std::to_string(sheet.RowOf(i)) + ", column " + column + " (" + ColumnLetters(col) +
                                         "): " + ColourVision::Describe("picture " + std::to_string(id) + " region " +
                                                                            std::to_string(g + 1), palette, clashes)});
        }
    }

    // Looks at pictures that a level shows but Svg配置 does not list. It needs levelPictures_ and
    // pictureRows_ complete, so it must run after CheckLevels and CheckPictureRows.
    void CheckBubbles() {
        const Sheet* bubbles = Get("Q气泡配置表");
        const Sheet* svg = Get("Svg配置");
        if (!bubbles || !svg) return;
        std::vector<int> rowless;
        for (int id : levelPictures_)
            if (!pictureRows_.count(id)) rowless.push_back(id);
        if (rowless.empty()) return;
        bool randomBubble = false;
        // One bubble of type 1 anywhere in the table is enough.
        for (size_t i = 0; i < bubbles->RowCount(); ++i) randomBubble |= bubbles->Int(i, "type") == 1;
        std::string list;
        for (int id : rowless) list += (list.empty() ? "" : ", ") + std::to_string(id);
        if (!randomBubble)
            FileProblem(bubbles->file, "no bubble has type 1, but the level pictures " + list +
                                           " have no row in Svg配置 and draw a random bubble");
        if (svg->RowCount() == 0)
            FileProblem(svg->file, "the table has no row, but the level pictures " + list +
                                       " take the character of a random row");
    }

    // The upper limit is the number of rows. With three rows and the ids 1, 2 and 4, the 4 is
    // reported; ids that all lie in range and do not repeat must fill 1..count.
    void CheckRemarks() {
        const Sheet* bill = Get("J结算语言配置表");
        if (!bill) return;
        const int count = int(bill->RowCount());
        std::set<int> ids;
        for (size_t i = 0; i < bill->RowCount(); ++i) {
            const int id = bill->Int(i, "id");
            ids.insert(id);
            if (id < 1 || id > count)
                Problem(*bill, i, "id", "remark ids must run 1.." + std::to_string(count) +
                                            " (the completion screen draws one of them at random)");
        }
        if (count == 0) FileProblem(bill->file, "the completion screen needs at least one remark");
    }

    // Compares three counts for each row: slot groups, regions of the picture and default colours.
    // A count that could not be established drops out of the comparisons.
    void CheckAnimations() {
        const Sheet* spine = Get("Spine配置");
        if (!spine) return;
        for (size_t i = 0; i < spine->RowCount(); ++i) {
            const int id = spine->Int(i, "id");
            const PictureInfo* picture = Picture(id);
            if (!picture) Problem(*spine, i, "id", "picture " + std::to_string(id) + " does not exist (" + PicturePath(id) + ")");

            const std::string slots = spine->Text(i, "fill_slots");
            size_t slotGroups = 0;  // 0: the list is unusable
            if (slots.empty()) {
                Problem(*spine, i, "fill_slots", "the slot list is empty");
            } else {
                auto groups = StringUtility::Split(slots, ";");
                slotGroups = groups.size();
                // Setting slotGroups to 0 ends this outer loop too, as the break only leaves the
                // inner one. The first empty name is thus the only one reported for the row.
                for (size_t g = 0; g < groups.size() && slotGroups; ++g) {
                    for (auto name : StringUtility::Split(groups[g], "&")) {
                        if (name.empty()) {
                            Problem(*spine, i, "fill_slots", "group " + std::to_string(g + 1) + " has an empty slot name");
                            slotGroups = 0;
                            break;
                        }
                    }
                }
            }
            if (slotGroups && picture && picture->loaded && int(slotGroups) != picture->regions)
                Problem(*spine, i, "fill_slots",
                        std::to_string(slotGroups) + " slot group(s) for the " + std::to_string(picture->regions) +
                            " region(s) of picture " + std::to_string(id) + "; give one group per region, in fill order");
            // Only for slot lists without empty names, and only when a skeleton folder was given.
            if (slotGroups && !opt_.skeletonsDir.empty()) CheckSkeletonSlots(*spine, i, id, slots);
            // Here a group is one default colour, so the list is not split at '&'.
            auto colours = ParseColourGroups(*spine, i, "fill_colors", true);
            if (colours && slotGroups && *colours != slotGroups)
                Problem(*spine, i, "fill_colors",
                        std::to_string(*colours) + " default colour(s) for " + std::to_string(slotGroups) +
                            " slot group(s); give one colour per group");
        }
    }

    // The skeleton of a picture's sketch has every slot its row colours.
    void CheckSkeletonSlots(const Sheet& spine, size_t i, int id, const std::string& slots) {
        const fs::path path = fs::path(opt_.skeletonsDir) / (std::to_string(id) + ".json");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Problem(spine, i, "id", "the skeleton " + Shown(path) + " does not exist");
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto data = SkeletonData::Parse(text.str(), &error);
        if (!data) {
            Problem(spine, i, "id", "the skeleton " + Shown(path) + " is malformed: " + error);
            return;
        }
        // Reports every slot name that is not found, so one run shows all of them for the row.
        for (auto group : StringUtility::Split(slots, ";"))
            for (auto name : StringUtility::Split(group, "&"))
                if (data->FindSlot(std::string(name)) < 0)
                    Problem(spine, i, "fill_slots", "slot \"" + std::string(name) + "\" is not in the skeleton " + Shown(path));
    }

    void CheckTerms() {
        const Sheet* language = Get(kLanguageTable);
        if (!language) return;
        std::set<int> terms;
        for (size_t i = 0; i < language->RowCount(); ++i) {
            // Added even when a text is empty, so that rows using the term are not also reported
            // as lacking it.
            terms.insert(language->Int(i, "id"));
            // This table is not among the required ones, so either column may be absent; an absent
            // column is skipped and only empty cells in an existing one count.
            for (const char* column : {"english", "chinese"})
                if (language->ColumnOf(column) && language->Text(i, column).empty())
                    Problem(*language, i, column, "the text is empty");
        }
        auto need = [&](const char* table, const char* column) {
            const Sheet* sheet = Get(table);
            if (!sheet) return;
            for (size_t i = 0; i < sheet->RowCount(); ++i) {
                const int term = sheet->Int(i, column);
                if (!terms.count(term))
                    Problem(*sheet, i, column, "term " + std::to_string(term) + " has no text in " + kLanguageTable);
            }
        };
        // A bubble's own id serves as its term number, while the other two tables name the term in
        // a separate column.
        need("Q气泡配置表", "id");
        need("J结算语言配置表", "language");
        need("T图集配置表", "name");
    }

    const LevelCheckOptions& opt_;
    LevelCheckReport& report_;
    std::map<std::string, Sheet> sheets_;
    // No entry means the picture was not asked for yet; an entry without a value means its file
    // was looked for and not found.
    std::map<int, std::optional<PictureInfo>> pictures_;
    std::set<int> levelPictures_;
    std::map<int, size_t> levelRowOfPicture_;  // picture → the first level row showing it
    std::set<int> pictureRows_;
};

}  // namespace

LevelCheckReport LevelChecker::Run(const LevelCheckOptions& options) {
    LevelCheckReport report;
    Checker(options, report).Run();
    return report;
}

// The path serves both to open the picture and to name it in messages. Every path given is
// counted, whether or not the picture has problems, and a path given twice is checked twice.
LevelCheckReport LevelChecker::RunPictures(const std::vector<std::string>& paths) {
    LevelCheckReport report;
    for (const std::string& path : paths) {
        PictureCheck::Check(path, path, report.problems);
        ++report.pictures;
    }
    return report;
}

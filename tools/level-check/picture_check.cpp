/*
 * Loads one SVG picture through the game's own parser and limits, sorts its shapes with the game's
 * stroke and fill classifier, and turns each broken convention into a problem entry. A failure to
 * read or parse ends the check early, while convention problems pile up, so one run can list
 * several for the same picture. A second walk over the scene gathers element ids in the order of
 * the classified lists, and the two are paired by index when a message is written.
 */
#include "level-check/picture_check.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "drawing/shape_utils.h"
#include "platform/vector/scene_limits.h"
#include "platform/vector/svg_parser.h"

namespace {

// The element ids of a group's shapes in the order the game collects them (depth first, a
// node's own shapes before its children's), so that problems can name the element.
void CollectIds(const VectorNode& node, const std::unordered_map<const VectorNode*, std::string>& ids,
                std::vector<std::pair<std::string, const VectorShape*>>& out) {
    // A node without an id still adds an entry for each of its shapes, with an empty id; skipping
    // them would shift the indexes of the shapes after them.
    auto it = ids.find(&node);
    const std::string id = it == ids.end() ? std::string() : it->second;
    for (const auto& shape : node.shapes) out.emplace_back(id, shape.get());
    for (const auto& child : node.children)
        if (child) CollectIds(*child, ids, out);
}

// Gives an empty list when the group is missing or null. The shape pointers are borrowed from the
// scene and must not outlive it.
std::vector<std::pair<std::string, const VectorShape*>> GroupShapes(const VectorScene& scene, const std::string& group) {
    std::vector<std::pair<std::string, const VectorShape*>> out;
    auto g = scene.nodeIds.find(group);
    if (g == scene.nodeIds.end() || !g->second) return out;
    std::unordered_map<const VectorNode*, std::string> ids;
    for (const auto& [id, node] : scene.nodeIds) ids[node.get()] = id;
    CollectIds(*g->second, ids, out);
    return {out.rbegin(), out.rend()};  // the game's lists run from the last shape to the first
}

// The index counts from zero, the text from one: index 0 of 2 with id b gives: region 1 of 2
// (element "b").
std::string Named(const std::string& what, size_t index, size_t count, const std::string& id) {
    std::string s = what + " " + std::to_string(index + 1) + " of " + std::to_string(count);
    if (!id.empty()) s += " (element \"" + id + "\")";
    return s;
}

// Also guards the later use of contours[0], which needs a contour to exist.
bool IsSingleSubpath(const VectorShape& shape) { return shape.contours.size() == 1 && !shape.contours[0].segments.empty(); }

}  // namespace

// Returns with loaded still false when the picture cannot be read or parsed. Once it is loaded,
// the counts are filled in even if problems are reported.
PictureInfo PictureCheck::Check(const std::string& path, const std::string& shownPath, TableProblems& problems) {
    PictureInfo info;
    // Row and column are 0 because the problem belongs to the whole picture, not to a table cell.
    auto report = [&](const std::string& message) { problems.push_back({shownPath, 0, 0, message}); };

    std::error_code ec;
    // Done before the read, so that an oversized file is not pulled into memory. If the size
    // cannot be found, the open below decides.
    if (const auto bytes = std::filesystem::file_size(path, ec); !ec) {
        if (std::string tooLarge = SceneLimits::CheckFileSize(size_t(bytes), shownPath); !tooLarge.empty()) {
            report("the picture does not load: " + tooLarge);
            return info;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report("the picture does not exist or cannot be read");
        return info;
    }
    std::ostringstream text;
    text << in.rdbuf();

    // The game's picture reader: its import options and its limits.
    VectorScene scene;
    try {
        scene = SvgParser::ImportSVG(text.str(), SceneLimits::LevelImportOptions(shownPath));
        // Thrown so that a scene outside the limits is reported in the same way as a parse error.
        if (std::string outside = SceneLimits::CheckScene(scene, shownPath); !outside.empty()) throw SvgParseError(outside);
    } catch (const std::exception& e) {
        report(std::string("the picture does not load: ") + e.what());
        return info;
    }
    info.loaded = true;

    // The game's own classification (it transforms the shapes in place, on this copy only).
    ShapeList strokes, fills, otherStrokes, otherFills, fillPaths;
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, fillPaths);
    info.strokes = int(strokes.size());
    info.regions = int(fills.size());
    info.fillPaths = int(fillPaths.size());

    // Names for the messages, in the same order as the lists above.
    std::vector<std::string> regionIds, strokeIds, fillPathIds, extraFillIds;
    // Fill is tested first, so a shape with both fill and stroke counts as a region. This must
    // agree with the classifier: if the two drift apart, messages name the wrong element.
    for (const auto& [id, shape] : GroupShapes(scene, "pt")) {
        if (shape->fill)
            regionIds.push_back(id);
        else if (shape->stroke)
            strokeIds.push_back(id);
    }
    for (const auto& [id, shape] : GroupShapes(scene, "ts"))
        if (shape->stroke) fillPathIds.push_back(id);
    for (const auto& [id, shape] : GroupShapes(scene, "zs"))
        if (shape->fill) extraFillIds.push_back(id);
    auto idOf = [](const std::vector<std::string>& ids, size_t i) { return i < ids.size() ? ids[i] : std::string(); };

    if (scene.nodeIds.find("pt") == scene.nodeIds.end()) report("the picture has no \"pt\" group");
    if (strokes.empty()) report("the \"pt\" group has no stroke to trace (an element with a stroke and no fill)");
    if (fills.empty()) report("the \"pt\" group has no region to colour (an element with a fill)");
    if (fillPaths.size() != fills.size())
        report("the picture has " + std::to_string(fills.size()) + " region(s) but " +
               std::to_string(fillPaths.size()) + " fill path(s) in its \"ts\" group; each region needs one");

    for (size_t i = 0; i < fills.size(); ++i) {
        if (!std::dynamic_pointer_cast<SolidFill>(fills[i]->fill))
            report(Named("region", i, fills.size(), idOf(regionIds, i)) + " is not filled with a solid colour");
        // The area is measured only for a single subpath, since contours[0] must exist. Its sign
        // is dropped and the limit is 1 square unit: a right triangle with legs of 50 has 1250, a
        // filled line has 0.
        if (!IsSingleSubpath(*fills[i]))
            report(Named("region", i, fills.size(), idOf(regionIds, i)) + " is not a single subpath");
        else if (std::fabs(ShapeUtils::EnclosedArea(fills[i]->contours[0].segments)) < 1.0f)
            report(Named("region", i, fills.size(), idOf(regionIds, i)) +
                   " has no area: a line or an outline that encloses nothing cannot be coloured");
    }
    for (size_t i = 0; i < otherFills.size(); ++i)
        if (!std::dynamic_pointer_cast<SolidFill>(otherFills[i]->fill))
            report(Named("extra fill", i, otherFills.size(), idOf(extraFillIds, i)) +
                   " of the \"zs\" group is not filled with a solid colour");
    for (size_t i = 0; i < strokes.size(); ++i)
        if (!IsSingleSubpath(*strokes[i]))
            report(Named("stroke", i, strokes.size(), idOf(strokeIds, i)) + " is not a single subpath");
    for (size_t i = 0; i < fillPaths.size(); ++i)
        if (!IsSingleSubpath(*fillPaths[i]))
            report(Named("fill path", i, fillPaths.size(), idOf(fillPathIds, i)) + " is not a single subpath");
    return info;
}

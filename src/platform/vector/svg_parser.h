#pragma once
// Reads an SVG document into a VectorScene.
//
// Supported: the `svg` root (width, height, viewBox, preserveAspectRatio), `g`, nested `svg`,
// `a`, `path` with the whole path-data grammar, `rect` (rx/ry), `circle`, `ellipse`, `line`,
// `polyline`, `polygon`; transform lists; presentation attributes and `style` declarations,
// inherited from groups; colours and the paint properties fill, fill-opacity, fill-rule,
// stroke, stroke-opacity, stroke-width, stroke-linecap, stroke-linejoin, stroke-miterlimit,
// stroke-dasharray, stroke-dashoffset, opacity, color, display, visibility; pattern fills
// (`pattern` elements referenced by url()); gradients referenced by url() are read as the
// average colour of their stops. Unknown elements (with everything inside them) and unknown
// attributes are skipped, as are elements outside the SVG namespace.
//
// Units: scene units are SVG user units at 1 pixel per unit (physical units at `dpi`, 96 when
// 0), y down.
//
// The root transform: the scene's root node always has the IDENTITY transform, and the view
// box mapping (viewBox and preserveAspectRatio onto width × height) is folded into the
// transform of each direct child of the root. The level code applies the root transform once
// when it walks a group of the root and once more when it builds the one-shape scene of a
// sprite; with an identity root both stay right, while the root's children still land in
// viewport pixels, which is the frame of the scene's bounds and of `viewport`.
//
// Errors: malformed XML, a root that is not `svg`, nesting deeper than `maxDepth`, and (with
// `strictPathData`) malformed path data or point lists throw SvgParseError, whose message
// names the source and the line and column. Without `strictPathData` a path is drawn up to its
// first error, as SVG renderers do.
#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/vector/vector_scene.h"

struct SvgImportOptions {
    /// Dots per inch for physical units; 0 means 96.
    float dpi = 0;
    /// Document pixels per scene unit (1: one scene unit per pixel).
    float pixelsPerUnit = 1;
    /// When both are positive, the document is scaled to this window size (pixels); 0 keeps the
    /// document's own size. The importer never clips to the viewport.
    int windowWidth = 0, windowHeight = 0;
    /// Shown in error messages: usually the file name.
    std::string sourceName = "<svg>";
    /// Malformed path data or point lists fail the import (true) or end the path there (false).
    bool strictPathData = true;
    /// Deepest element nesting accepted.
    int maxDepth = 256;
    /// Most drawn elements, path segments in one element and path segments in all; 0: no
    /// limit. A document beyond one fails the import with a message naming the limit, as soon
    /// as it is passed (see SceneLimits for the level loader's values).
    size_t maxShapes = 0;
    size_t maxSegmentsPerShape = 0;
    size_t maxSegments = 0;
};

class SvgParseError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SvgParser final {
public:
    /// Parses SVG text; throws SvgParseError on failure.
    static VectorScene ImportSVG(std::string_view text, const SvgImportOptions& options = {});
    /// Reads the whole stream, then parses it.
    static VectorScene ImportSVG(std::istream& reader, const SvgImportOptions& options = {});
};

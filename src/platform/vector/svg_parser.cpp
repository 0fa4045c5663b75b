/*
 * Turns SVG text into a VectorScene. The text is copied into a buffer and parsed there in place,
 * so names, ids and property values stay views into that buffer and an error can be traced back to
 * a line and column. The root element first fixes the viewport, the root transform and the
 * reference sizes for lengths; everything after depends on them. A recursive walk then copies the
 * parent's style for each element, applies the element's own properties, makes a node and builds
 * its shape. Paint references are looked up through an id index built on first use, and a pattern
 * starts a nested walk over its own content. Failures leave as SvgParseError.
 */
#include "platform/vector/svg_parser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/string_format.h"
#include "platform/vector/svg_path_data.h"
#include "platform/vector/svg_values.h"
#include "platform/vector/vector_geometry.h"

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// Handle length of a quarter circle drawn as one cubic.
constexpr float kKappa = 0.5522847498f;

// The properties that children inherit, as computed for one element.
struct Style {
    SvgPaint fill;
    float fillOpacity = 1;
    FillRule fillRule = FillRule::NonZero;
    SvgPaint stroke;
    float strokeOpacity = 1;
    float strokeWidth = 1;
    EndingStyle cap = EndingStyle::Butt;
    CornerStyle join = CornerStyle::Miter;
    float miterLimit = 4;
    // An empty list means a solid line; ApplyOne also empties it for "none", for negative lengths
    // and for a pattern without positive length.
    std::vector<float> dashes;
    float dashOffset = 0;
    // What currentColor stands for; it is looked up when the paint is resolved, not when the fill
    // or stroke is read.
    Color color = Color::black();
    // Stays above 0, since ApplyProperties takes only positive sizes.
    float fontSize = 16;
    // Inherited, unlike display: a child may set itself visible again below a hidden group, so
    // hidden elements still get nodes.
    bool visible = true;

    // The initial values of SVG: shapes are filled black and not stroked until the document says
    // otherwise.
    Style() {
        fill.kind = SvgPaint::Kind::Color;
        fill.color = Color::black();
        stroke.kind = SvgPaint::Kind::None;
    }
};

// What an element says about itself beyond the inherited properties.
struct ElementInfo {
    // Both views point into the importer's text buffer and must not outlive it; MakeNode copies
    // the id into the scene.
    std::string_view id;
    std::string_view transform;
    float opacity = 1;
    // Makes Walk skip the element with everything below it, so no child can undo it.
    bool displayNone = false;
};

// The properties read from attributes and style declarations.
enum class Property : uint8_t {
    Other,
    Fill,
    Stroke,
    FillOpacity,
    StrokeOpacity,
    Opacity,
    FillRule,
    StrokeWidth,
    StrokeLinecap,
    StrokeLinejoin,
    StrokeMiterlimit,
    StrokeDasharray,
    StrokeDashoffset,
    Display,
    Visibility,
    FontSize,
    Color,
    StopColor,
    StopOpacity,
};

// Switching on the length first leaves at most three comparisons for a name. A new property must
// go under the case of its exact length, for example 12 for "stroke-width", or it is never found.
// Names are matched case-sensitively.
Property PropertyOf(std::string_view n) {
    switch (n.size()) {
        case 4:
            if (n == "fill") return Property::Fill;
            break;
        case 5:
            if (n == "color") return Property::Color;
            break;
        case 6:
            if (n == "stroke") return Property::Stroke;
            break;
        case 7:
            if (n == "opacity") return Property::Opacity;
            if (n == "display") return Property::Display;
            break;
        case 9:
            if (n == "fill-rule") return Property::FillRule;
            if (n == "font-size") return Property::FontSize;
            break;
        case 10:
            if (n == "visibility") return Property::Visibility;
            if (n == "stop-color") return Property::StopColor;
            break;
        case 12:
            if (n == "fill-opacity") return Property::FillOpacity;
            if (n == "stroke-width") return Property::StrokeWidth;
            if (n == "stop-opacity") return Property::StopOpacity;
            break;
        case 14:
            if (n == "stroke-opacity") return Property::StrokeOpacity;
            if (n == "stroke-linecap") return Property::StrokeLinecap;
            break;
        case 15:
            if (n == "stroke-linejoin") return Property::StrokeLinejoin;
            break;
        case 16:
            if (n == "stroke-dasharray") return Property::StrokeDasharray;
            break;
        case 17:
            if (n == "stroke-miterlimit") return Property::StrokeMiterlimit;
            if (n == "stroke-dashoffset") return Property::StrokeDashoffset;
            break;
        default:
            break;
    }
    return Property::Other;
}

// One property as written, its value still a view into the document text. Lists of these are
// applied front to back, so a later entry overrides an earlier one.
struct Declaration {
    Property property;
    std::string_view value;
};

// Cuts the prefix up to the first colon: "svg:rect" gives "rect". Whether the prefix really means
// SVG is checked apart, by IsSvgNamespace.
std::string_view LocalName(std::string_view qname) {
    size_t c = qname.find(':');
    return c == std::string_view::npos ? qname : qname.substr(c + 1);
}

// Holds the state of one import and serves one document. The text buffer belongs to the thread, so
// two importers must not be alive on one thread at once: the second would overwrite the text the
// first one's views point to. The options are kept by reference and must outlive the importer.
class Importer {
public:
    // Copies the text because parsing in place writes into it, and because the caller's view need
    // not end in a zero byte. An empty view may carry a null pointer, so memcpy is skipped for it.
    Importer(std::string_view text, const SvgImportOptions& options) : opt_(options), buffer_(ThreadBuffer()) {
        buffer_.resize(text.size() + 1);
        if (!text.empty()) std::memcpy(buffer_.data(), text.data(), text.size());
        buffer_[text.size()] = '\0';
    }
    ~Importer() {
        // A thread keeps its text buffer for the next document, unless this one was huge.
        if (buffer_.capacity() > kKeptBufferSize) std::vector<char>().swap(buffer_);
    }
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    // Throws SvgParseError for malformed XML, a root that is not an SVG element, or a passed
    // limit. It moves the scene out at the end, so it can be called only once.
    VectorScene Run() {
        // Parsing in place keeps attribute values inside our buffer, so an error in one can be
        // reported at its line and column. Only the predefined and numeric entities are
        // expanded: document type declarations are skipped, so entity expansion cannot blow up.
        pugi::xml_parse_result r =
            doc_.load_buffer_inplace(buffer_.data(), buffer_.size() - 1, pugi::parse_default, pugi::encoding_utf8);
        // The offset is signed; without the clamp a negative one would turn into a huge size_t.
        if (!r) Fail(size_t(std::max<ptrdiff_t>(0, r.offset)), FormatIndexed("malformed XML: {0}", r.description()));
        pugi::xml_node root = doc_.document_element();
        if (!root || LocalName(root.name()) != "svg" || !IsSvgNamespace(root, kSvgNamespace)) {
            Fail(root ? size_t(std::max<ptrdiff_t>(0, root.offset_debug())) : 0, "the root element is not <svg>");
        }
        // Made before the walk and kept even when nothing is drawn, so the result has a root node
        // in either case.
        scene_.root = std::make_shared<VectorNode>();

        // Must come before ApplyProperties and Walk: lengths are resolved against lengthCtx_ and
        // the first level of nodes takes rootTransform_, and both are set here.
        SetUpViewport(root);
        Style style;
        ElementInfo info;
        ApplyProperties(root, style, info);
        if (!drawsNothing_) Walk(root, DefaultNamespace(root), *scene_.root, style, 1, true);

        if (sizeFromContent_) {
            // Neither a size nor a view box: the picture is as large as what it draws, from the
            // origin, strokes included.
            Rect b = VectorGeometry::SceneNodeBounds(*scene_.root);
            // If the content ends at x = 60 and the thickest stroke is 4 wide, the viewport
            // becomes 62 wide. Content wholly at negative coordinates gives 0 here, which the next
            // lines replace by 100.
            float w = std::max(0.0f, b.xMax() + maxHalfStroke_);
            float h = std::max(0.0f, b.yMax() + maxHalfStroke_);
            scene_.viewport = Rect(0, 0, w > 0 ? w : 100, h > 0 ? h : 100);
        }
        return std::move(scene_);
    }

private:
    // ---- errors ---------------------------------------------------------------------------

    [[noreturn]] void Fail(size_t offset, const std::string& what) const {
        int line = 1, col = 1;
        // An offset past the text reports its end instead of reading beyond the buffer.
        const size_t end = std::min(offset, buffer_.size());
        for (size_t i = 0; i < end; ++i) {
            if (buffer_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw SvgParseError(FormatIndexed("{0}:{1}:{2}: {3}", opt_.sourceName, line, col, what));
    }

    // Works because names and values parsed in place point into buffer_. A pointer from elsewhere,
    // such as the constant that pugixml hands out for a missing attribute, gives 0 and so the
    // start of the document.
    size_t OffsetOf(const char* p) const {
        if (p >= buffer_.data() && p < buffer_.data() + buffer_.size()) return size_t(p - buffer_.data());
        return 0;
    }

    // ---- namespaces and ids ---------------------------------------------------------------

    static bool IsSvgNamespace(pugi::xml_node n, std::string_view wanted) {
        std::string_view qname = n.name();
        size_t c = qname.find(':');
        // The attribute that would declare this element's namespace: "xmlns:svg" for "svg:g",
        // plain "xmlns" for "g".
        std::string key = c == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(qname.substr(0, c));
        // Climbs from the element itself to the root and stops at the document node, which is not
        // an element.
        for (pugi::xml_node p = n; p && p.type() == pugi::node_element; p = p.parent()) {
            pugi::xml_attribute a = p.attribute(key.c_str());
            // The nearest declaration decides alone, even when it names another namespace and one
            // further out would match.
            if (a) return wanted == a.value();
        }
        // No declaration at all: a bare name is taken as SVG, a prefixed one is not.
        return c == std::string_view::npos;
    }

    // The default namespace in scope at `n`: the value of the nearest xmlns, null when none is
    // declared.
    static const char* DefaultNamespace(pugi::xml_node n) {
        // Climbs the ancestors, so it is used only where a walk begins, at the root or at a
        // pattern's content. Further down, InSvgNamespace hands the value from parent to child
        // without climbing.
        for (pugi::xml_node p = n; p && p.type() == pugi::node_element; p = p.parent())
            if (pugi::xml_attribute a = p.attribute("xmlns")) return a.value();
        return nullptr;
    }

    // Whether `el`, a child of an element whose default namespace is `parentNs`, is an SVG
    // element; `ns` becomes the default namespace in scope at `el`.
    static bool InSvgNamespace(pugi::xml_node el, const char* parentNs, const char*& ns) {
        ns = parentNs;
        for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            // The test of the first letter spares a strcmp for nearly all other attributes.
            if (name[0] == 'x' && std::strcmp(name, "xmlns") == 0) {
                ns = a.value();
                break;
            }
        }
        // A prefixed name is judged by its own prefix and needs the climb. `ns` is already set by
        // then, since children without a prefix still follow the default namespace.
        if (std::strchr(el.name(), ':')) return IsSvgNamespace(el, kSvgNamespace);
        // The comparison is by content, because kSvgNamespace is a string_view. No declaration at
        // all counts as SVG, as in IsSvgNamespace.
        return ns == nullptr || kSvgNamespace == ns;
    }

    // Ids are indexed when a reference first needs them.
    const std::unordered_map<std::string_view, pugi::xml_node>& Ids() const {
        // Most of the cost is in the first call, so documents without references never pay for the
        // index. Callers must call this before they read idMap_ themselves.
        if (!idsIndexed_) IndexIds(doc_.document_element());
        return idMap_;
    }

    // Keys are views into the text buffer. emplace leaves an existing key alone, so of two
    // elements with the same id the first in document order is kept.
    void IndexIds(pugi::xml_node root) const {
        idsIndexed_ = true;
        // Iterative walk: documents nest deeply before the depth check of Walk sees them.
        std::vector<pugi::xml_node> stack{root};
        while (!stack.empty()) {
            pugi::xml_node n = stack.back();
            stack.pop_back();
            if (pugi::xml_attribute a = n.attribute("id")) idMap_.emplace(a.value(), n);
            // Children are pushed last to first so that the stack yields them in document order,
            // which the rule for duplicate ids relies on.
            for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
                if (c.type() == pugi::node_element) stack.push_back(c);
        }
    }

    // ---- viewport -------------------------------------------------------------------------

    static Affine2D ViewBoxTransform(Rect vb, std::string_view par, float width, float height) {
        // Without a usable area there is no scale to compute, and the identity avoids dividing by
        // 0.
        if (vb.width <= 0 || vb.height <= 0) return {};
        // The first word is the alignment, the second chooses between fitting inside ("meet", also
        // when it is missing) and covering ("slice").
        SvgScanner s(SvgValues::Trim(par));
        std::string_view align = s.Unit();
        s.SkipWsp();
        std::string_view mode = s.Unit();
        const float sx = width / vb.width, sy = height / vb.height;
        if (align == "none") {
            // "none" stretches each axis by itself, so the picture may be distorted but no space
            // is left to share out.
            return Affine2D::Scale({sx, sy}) * Affine2D::Translate({-vb.x, -vb.y});
        }
        if (align.empty()) align = "xMidYMid";
        // For a 100 x 50 box in a 200 x 200 viewport the two scales are 2 and 4. Fitting takes 2
        // and leaves 100 free in height, so YMid moves the picture down by 50. Slice takes 4, the
        // free width is 200 - 400 = -200, and xMid moves it left by 100.
        const float scale = mode == "slice" ? std::max(sx, sy) : std::min(sx, sy);
        // Brings the corner of the view box to the origin; the free space is added on top. The Min
        // alignments match none of the tests below and add nothing.
        float tx = -vb.x * scale, ty = -vb.y * scale;
        const float freeX = width - vb.width * scale, freeY = height - vb.height * scale;
        if (align.find("xMid") != std::string_view::npos) tx += freeX / 2;
        else if (align.find("xMax") != std::string_view::npos) tx += freeX;
        if (align.find("YMid") != std::string_view::npos) ty += freeY / 2;
        else if (align.find("YMax") != std::string_view::npos) ty += freeY;
        return Affine2D{scale, 0, tx, 0, scale, ty};
    }

    // Four numbers, whatever their signs.
    static bool ParseViewBoxNumbers(std::string_view text, Rect& out) {
        // `out` is written only after all four numbers were read and nothing but separators
        // follows, so a failed call leaves the caller's rectangle as it was.
        SvgScanner s(text);
        float v[4];
        s.SkipWsp();
        for (float& x : v) {
            if (!s.Number(x)) return false;
            s.SkipCommaWsp();
        }
        if (!s.AtEnd()) return false;
        out = Rect(v[0], v[1], v[2], v[3]);
        return true;
    }
    static bool ParseViewBox(std::string_view text, Rect& out) {
        Rect vb;
        // Written as "not greater than 0" so that NaN fails too. Callers may divide by the width
        // and height of a box accepted here.
        if (!ParseViewBoxNumbers(text, vb) || !(vb.width > 0) || !(vb.height > 0)) return false;
        out = vb;
        return true;
    }

    // Settles the document's size from width, height and viewBox, then derives the scene viewport,
    // rootTransform_ and lengthCtx_ from it. Bad sizes are warned about and do not stop the
    // import.
    void SetUpViewport(pugi::xml_node root) {
        Rect vb;
        const bool hasViewBox = ParseViewBox(root.attribute("viewBox").value(), vb);
        SvgLengthContext ctx;
        ctx.dpi = opt_.dpi;
        // Percentages in the root's own width and height have no outer viewport to refer to; they
        // are taken of the view box, or of 100 without one.
        ctx.viewportWidth = hasViewBox ? vb.width : 100;
        ctx.viewportHeight = hasViewBox ? vb.height : 100;
        // -1 marks a side that is missing or could not be read; the rules further down fill it in.
        float w = -1, h = -1;
        pugi::xml_attribute wa = root.attribute("width"), ha = root.attribute("height");
        if (wa && !SvgValues::ParseLength(wa.value(), SvgLengthAxis::Horizontal, ctx, w)) w = -1;
        if (ha && !SvgValues::ParseLength(ha.value(), SvgLengthAxis::Vertical, ctx, h)) h = -1;
        // A size of 0 disables drawing; a negative one is an error, which SVG viewers show as
        // an empty picture. Either way the document keeps a viewport and draws nothing.
        auto negative = [](pugi::xml_attribute a, float v) {
            // The number alone cannot tell a negative size from the -1 marker, so the text itself
            // must start with a minus sign.
            return a && v < 0 && SvgValues::Trim(a.value()).substr(0, 1) == "-";
        };
        if (negative(wa, w) || negative(ha, h)) {
            Debug::LogWarning(FormatIndexed("{0}: the document's width and height must not be negative; nothing drawn",
                                            opt_.sourceName));
            drawsNothing_ = true;
            // Turns a negative size back into the marker, so the viewport is derived as if the
            // side had not been given.
            w = wa && w < 0 ? -1 : w;
            h = ha && h < 0 ? -1 : h;
        }
        if ((wa && w == 0) || (ha && h == 0)) {
            Debug::LogWarning(FormatIndexed("{0}: the document's width or height is 0; nothing is drawn", opt_.sourceName));
            drawsNothing_ = true;
        }
        // An empty or malformed view box is ignored; the author hears about it.
        if (!hasViewBox && !SvgValues::Trim(root.attribute("viewBox").value()).empty()) {
            Rect ignored;
            Debug::LogWarning(FormatIndexed("{0}: the viewBox \"{1}\" is {2}; it is ignored", opt_.sourceName,
                                            root.attribute("viewBox").value(),
                                            ParseViewBoxNumbers(root.attribute("viewBox").value(), ignored)
                                                ? "zero or negative in width or height"
                                                : "not four numbers"));
        }
        // One missing side follows the proportions of the view box: a box of 200 x 100 with width
        // 50 gives 50 * 100 / 200 = 25 as the height.
        if (hasViewBox) {
            if (w <= 0 && h <= 0) {
                w = vb.width;
                h = vb.height;
            } else if (w <= 0) {
                w = h * vb.width / vb.height;
            } else if (h <= 0) {
                h = w * vb.height / vb.width;
            }
        } else if (w <= 0 || h <= 0) {
            // Without a view box a single missing side is enough: Run then replaces both sides by
            // the measured content. The 100 set here only serves as a reference for percentages
            // during the walk.
            sizeFromContent_ = true;
            w = w > 0 ? w : 100;
            h = h > 0 ? h : 100;
        }
        Affine2D view = hasViewBox ? ViewBoxTransform(vb, root.attribute("preserveAspectRatio").value(), w, h)
                                   : Affine2D{};
        // With 100 pixels per unit the scale is 0.01, so a document 200 pixels wide becomes 2
        // units wide. A value of 0 or below leaves the size unscaled.
        float scale = opt_.pixelsPerUnit > 0 ? 1.0f / opt_.pixelsPerUnit : 1.0f;
        // Stretches each axis by itself to fill the window. A size taken from the content is not
        // known yet, so it is left out; in the other cases w and h were made positive above and
        // can be divided by.
        if (opt_.windowWidth > 0 && opt_.windowHeight > 0 && !sizeFromContent_) {
            view = Affine2D::Scale({float(opt_.windowWidth) / w, float(opt_.windowHeight) / h}) * view;
            w = float(opt_.windowWidth);
            h = float(opt_.windowHeight);
        }
        // Transforms apply from right to left: the view box mapping first, then the window
        // stretch, then the change to scene units.
        rootTransform_ = Affine2D::Scale({scale, scale}) * view;
        scene_.viewport = Rect(0, 0, w * scale, h * scale);
        // Percentages inside the document refer to the view box (or the viewport without one).
        lengthCtx_ = ctx;
        // Uses w and h as they are after the window stretch, but before the scale to scene units,
        // since the document's lengths are scaled later through rootTransform_.
        if (!hasViewBox) {
            lengthCtx_.viewportWidth = w;
            lengthCtx_.viewportHeight = h;
        }
    }

    // ---- properties -----------------------------------------------------------------------

    SvgLengthContext Ctx(const Style& s) const {
        // Only the font size differs between elements; the reference viewport is the document's
        // throughout.
        SvgLengthContext c = lengthCtx_;
        c.fontSize = s.fontSize;
        return c;
    }

    // Appends to `out` without clearing it, so the caller's order of priority is kept. "fill:red;
    // foo:1" adds one entry: pieces without a colon and unknown properties are dropped.
    static void StyleDeclarations(std::string_view text, std::vector<Declaration>& out) {
        while (!text.empty()) {
            size_t semi = text.find(';');
            // For the last piece `semi` is npos and substr takes all that is left; the line below
            // then empties the text, which ends the loop.
            std::string_view decl = text.substr(0, semi);
            text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
            size_t colon = decl.find(':');
            if (colon == std::string_view::npos) continue;
            const Property property = PropertyOf(SvgValues::Trim(decl.substr(0, colon)));
            if (property == Property::Other) continue;
            std::string_view value = SvgValues::Trim(decl.substr(colon + 1));
            // The marker is cut off because the value parsers expect the bare value.
            if (size_t imp = value.find("!important"); imp != std::string_view::npos)
                value = SvgValues::Trim(value.substr(0, imp));
            out.push_back({property, value});
        }
    }

    // `s` arrives as a copy of the parent's style and leaves as the element's own. Everything is
    // collected first and applied afterwards, because the order of attributes in the document must
    // not matter for lengths that depend on the font size.
    void ApplyProperties(pugi::xml_node el, Style& s, ElementInfo& info) {
        std::vector<Declaration>& decls = declarations_;
        decls.clear();
        pugi::xml_attribute style;
        for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
            std::string_view name = a.name();
            if (name == "style") {
                if (!style) style = a;
            } else if (name == "id") {
                info.id = a.value();
            } else if (name == "transform") {
                info.transform = a.value();
            } else if (const Property p = PropertyOf(name); p != Property::Other) {
                decls.push_back({p, a.value()});
            }
        }
        // Appended behind the attributes so that the style wins: fill="red" with style="fill:blue"
        // ends up blue.
        if (style) StyleDeclarations(style.value(), decls);

        // font-size first: em lengths of this very element depend on it.
        for (const Declaration& d : decls) {
            if (d.property != Property::FontSize) continue;
            // The size in place so far is the reference for em, so "2em" under an inherited 16
            // gives 32.
            SvgLengthContext c = lengthCtx_;
            c.fontSize = s.fontSize;
            float v;
            if (d.value == "inherit") continue;
            if (SvgValues::ParseLength(d.value, SvgLengthAxis::Other, c, v) && v > 0) s.fontSize = v;
        }
        for (const Declaration& d : decls) {
            if (d.property != Property::Color) continue;
            if (auto c = SvgValues::ParseColor(d.value)) s.color = *c;
        }
        // Font size and colour are in this list too, but ApplyOne has no branch for them, so they
        // are not applied twice.
        for (const Declaration& d : decls) ApplyOne(d, s, info);
    }

    // A value that cannot be read generally changes nothing: the inherited value or an earlier
    // declaration stays. Opacity and display go to `info`, because they belong to the element
    // alone and must not reach its children through the style.
    void ApplyOne(const Declaration& d, Style& s, ElementInfo& info) {
        const Property n = d.property;
        const std::string_view v = d.value;
        if (v == "inherit") return;  // the inherited value is already in place
        float f;
        if (n == Property::Fill) {
            if (auto p = SvgPaint::Parse(v)) s.fill = std::move(*p);
        } else if (n == Property::Stroke) {
            if (auto p = SvgPaint::Parse(v)) s.stroke = std::move(*p);
        } else if (n == Property::FillOpacity) {
            if (SvgValues::ParseNumberOrPercent(v, f)) s.fillOpacity = Mathf::Clamp01(f);
        } else if (n == Property::StrokeOpacity) {
            if (SvgValues::ParseNumberOrPercent(v, f)) s.strokeOpacity = Mathf::Clamp01(f);
        } else if (n == Property::Opacity) {
            if (SvgValues::ParseNumberOrPercent(v, f)) info.opacity = Mathf::Clamp01(f);
        } else if (n == Property::FillRule) {
            if (v == "evenodd") s.fillRule = FillRule::EvenOdd;
            else if (v == "nonzero") s.fillRule = FillRule::NonZero;
        } else if (n == Property::StrokeWidth) {
            // Ctx(s) already holds the element's own font size here, because ApplyProperties sets
            // it before it calls this method.
            if (SvgValues::ParseLength(v, SvgLengthAxis::Other, Ctx(s), f) && f >= 0) s.strokeWidth = f;
        } else if (n == Property::StrokeLinecap) {
            if (v == "butt") s.cap = EndingStyle::Butt;
            else if (v == "round") s.cap = EndingStyle::Round;
            else if (v == "square") s.cap = EndingStyle::Square;
        } else if (n == Property::StrokeLinejoin) {
            // miter-clip and arcs have no shape of their own here: they join as miters.
            if (v == "miter" || v == "miter-clip" || v == "arcs") s.join = CornerStyle::Miter;
            else if (v == "round") s.join = CornerStyle::Round;
            else if (v == "bevel") s.join = CornerStyle::Bevel;
        } else if (n == Property::StrokeMiterlimit) {
            if (SvgValues::ParseNumber(v, f) && f >= 1) s.miterLimit = f;
        } else if (n == Property::StrokeDasharray) {
            std::vector<float> dashes;
            if (v == "none") {
                s.dashes.clear();
            } else if (SvgValues::ParseLengthList(v, SvgLengthAxis::Other, Ctx(s), dashes)) {
                // Negative lengths or a pattern of zero length make the property invalid: the
                // line is drawn solid.
                float sum = 0;
                bool negative = false;
                for (float x : dashes) {
                    negative = negative || x < 0;
                    sum += x;
                }
                // Also true for an empty list and for a sum that is NaN.
                if (negative || !(sum > 0)) dashes.clear();
                if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
                s.dashes = std::move(dashes);
            }
        } else if (n == Property::StrokeDashoffset) {
            if (SvgValues::ParseLength(v, SvgLengthAxis::Other, Ctx(s), f)) s.dashOffset = f;
        } else if (n == Property::Display) {
            // Every other value switches the element back on, so style="display:inline" overrides
            // display="none" given as an attribute.
            info.displayNone = v == "none";
        } else if (n == Property::Visibility) {
            if (v == "hidden" || v == "collapse") s.visible = false;
            else if (v == "visible") s.visible = true;
        }
    }

    // ---- tree -----------------------------------------------------------------------------

    std::shared_ptr<VectorNode> MakeNode(const ElementInfo& info, bool topLevel) {
        auto node = std::make_shared<VectorNode>();
        Affine2D t;
        if (!info.transform.empty() && !SvgValues::ParseTransform(info.transform, t)) {
            Debug::LogWarning(FormatIndexed("{0}: transform \"{1}\" not understood; ignored", opt_.sourceName,
                                            std::string(info.transform)));
            t = Affine2D{};
        }
        // Only nodes directly below the root take the root transform; deeper ones get it through
        // their parents and would be scaled twice otherwise.
        node->transform = topLevel ? rootTransform_ * t : t;
        if (!info.id.empty()) scene_.nodeIds.emplace(std::string(info.id), node);
        // Keyed by the node's address, so an entry means something only while that node lives.
        // Full opacity is not recorded; a node without an entry is opaque.
        if (info.opacity < 1) scene_.nodeOpacity[node.get()] = info.opacity;
        return node;
    }

    // `elNs` is the default namespace in scope at `el` (null: none declared).
    void Walk(pugi::xml_node el, const char* elNs, VectorNode& parent, const Style& parentStyle, int depth,
              bool topLevel) {
        // The depth counts from 1 at the root and at a pattern's content. The check comes before
        // anything else because each level is a recursive call, and an unbounded document would
        // use up the stack.
        if (depth > opt_.maxDepth)
            Fail(OffsetOf(el.name()), FormatIndexed("elements nest deeper than {0} levels", opt_.maxDepth));
        // Counted first so that the child list is allocated once. Skipped elements are counted as
        // well, which makes this an upper bound.
        size_t elements = 0;
        for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) elements += c.type() == pugi::node_element;
        parent.children.reserve(parent.children.size() + elements);
        for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const std::string_view name = LocalName(c.name());
            // Links and nested svg elements are walked like groups; svg also gets its own viewport
            // mapping below.
            const bool group = name == "g" || name == "a" || name == "svg";
            const bool shape = name == "path" || name == "rect" || name == "circle" || name == "ellipse" ||
                               name == "line" || name == "polyline" || name == "polygon";
            // Skipped elements are not walked into, but the id index covers them, so a pattern or
            // gradient inside defs is still found when a paint refers to it.
            if (!group && !shape) continue;  // defs, patterns, text, unknown elements...
            const char* ns;
            if (!InSvgNamespace(c, elNs, ns)) continue;
            // A fresh copy for every child, so what one element sets cannot leak to its siblings.
            Style style = parentStyle;
            ElementInfo info;
            ApplyProperties(c, style, info);
            // Leaves before the node is made: the element gets no id entry, and its shapes do not
            // count towards the limits.
            if (info.displayNone) continue;
            std::shared_ptr<VectorNode> node = MakeNode(info, topLevel);
            if (name == "svg") NestedViewport(c, *node, style);
            if (group) {
                Walk(c, ns, *node, style, depth + 1, false);
            } else if (auto s = BuildShape(c, name, style)) {
                // Counts the shape before it is stored, so a document past a limit stops at the
                // element that passes it.
                CountShape(c, *s);
                node->shapes.push_back(std::move(s));
            }
            // The node is kept even if no shape came out, for example for a rect of width 0, so
            // its id still leads to a node.
            parent.children.push_back(std::move(node));
        }
    }

    void NestedViewport(pugi::xml_node el, VectorNode& node, const Style& style) {
        SvgLengthContext ctx = Ctx(style);
        // The start values stand for missing attributes: at the origin and as large as the
        // reference viewport.
        float x = 0, y = 0, w = ctx.viewportWidth, h = ctx.viewportHeight;
        SvgValues::ParseLength(el.attribute("x").value(), SvgLengthAxis::Horizontal, ctx, x);
        SvgValues::ParseLength(el.attribute("y").value(), SvgLengthAxis::Vertical, ctx, y);
        if (el.attribute("width")) SvgValues::ParseLength(el.attribute("width").value(), SvgLengthAxis::Horizontal, ctx, w);
        if (el.attribute("height")) SvgValues::ParseLength(el.attribute("height").value(), SvgLengthAxis::Vertical, ctx, h);
        Rect vb;
        Affine2D m = Affine2D::Translate({x, y});
        if (ParseViewBox(el.attribute("viewBox").value(), vb))
            m = m * ViewBoxTransform(vb, el.attribute("preserveAspectRatio").value(), w, h);
        // Multiplied on the right, so the viewport mapping acts on the content first and the
        // element's own transform on the result.
        node.transform = node.transform * m;
    }

    // ---- shapes ---------------------------------------------------------------------------

    float Len(pugi::xml_node el, const char* attr, SvgLengthAxis axis, const Style& s, float fallback,
              bool* valid = nullptr) const {
        // `valid` tells a value that was given from the fallback. The radii need this: a missing
        // rx copies ry, while rx="0" is a value of its own.
        float v;
        pugi::xml_attribute a = el.attribute(attr);
        if (a && SvgValues::ParseLength(a.value(), axis, Ctx(s), v)) {
            if (valid) *valid = true;
            return v;
        }
        if (valid) *valid = false;
        return fallback;
    }

    // A segment stores its start and two control points but no end: the end is the start of the
    // next segment, or of the first one when a closed contour wraps round. An open contour
    // therefore needs one more segment to hold its last point.
    static void AddCubic(Contour& c, Vector2 p0, Vector2 p1, Vector2 p2) { c.segments.push_back({p0, p1, p2}); }
    static void AddLine(Contour& c, Vector2 a, Vector2 b) {
        CubicSegment l = VectorGeometry::MakeLine(a, b);
        c.segments.push_back({l.P0, l.P1, l.P2});
    }

    // An ellipse as four quarter arcs, starting at its rightmost point and running clockwise
    // on the page (towards +y), where SVG starts dashing it.
    static Contour EllipseContour(float cx, float cy, float rx, float ry) {
        // For a radius of 10 the handles are 5.52 long. The first arc runs from the right to the
        // bottom, and its end is the P0 of the second arc; the last arc ends at the first P0
        // because the contour is closed.
        Contour c;
        c.closed = true;
        const float kx = rx * kKappa, ky = ry * kKappa;
        AddCubic(c, {cx + rx, cy}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
        AddCubic(c, {cx, cy + ry}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
        AddCubic(c, {cx - rx, cy}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
        AddCubic(c, {cx, cy - ry}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
        return c;
    }

    // Expects rx and ry of at most half the sides, which BuildShape ensures; larger ones would
    // make the straight pieces run backwards. The contour starts on the top side and runs
    // clockwise on the page.
    static Contour RectContour(float x, float y, float w, float h, float rx, float ry) {
        Contour c;
        c.closed = true;
        // A radius of 0 on either axis leaves no curve, so both corners' axes are treated as
        // square.
        if (rx <= 0 || ry <= 0) {
            AddLine(c, {x, y}, {x + w, y});
            AddLine(c, {x + w, y}, {x + w, y + h});
            AddLine(c, {x + w, y + h}, {x, y + h});
            AddLine(c, {x, y + h}, {x, y});
            return c;
        }
        const float kx = rx * kKappa, ky = ry * kKappa;
        const float r = x + w, b = y + h;
        // Straight side and corner alternate; each piece must start exactly where the one before
        // it is meant to end, since no end points are stored.
        AddLine(c, {x + rx, y}, {r - rx, y});
        AddCubic(c, {r - rx, y}, {r - rx + kx, y}, {r, y + ry - ky});
        AddLine(c, {r, y + ry}, {r, b - ry});
        AddCubic(c, {r, b - ry}, {r, b - ry + ky}, {r - rx + kx, b});
        AddLine(c, {r - rx, b}, {x + rx, b});
        AddCubic(c, {x + rx, b}, {x + rx - kx, b}, {x, b - ry + ky});
        AddLine(c, {x, b - ry}, {x, y + ry});
        AddCubic(c, {x, y + ry}, {x, y + ry - ky}, {x + rx - kx, y});
        // Lines of zero length where rx or ry take the whole side are dropped.
        std::vector<PathSegment> kept;
        // A rect 20 wide with rx 10 has a top line from x + 10 to x + 10, which is dropped. The
        // ends are read from the full list while the survivors go to `kept`, because removing in
        // place would shift the neighbours the test looks at.
        for (size_t i = 0; i < c.segments.size(); ++i) {
            const PathSegment& s = c.segments[i];
            const Vector2 next = c.segments[(i + 1) % c.segments.size()].P0;
            if (s.P0 == next && VectorGeometry::IsUniformLine({s.P0, s.P1, s.P2, next})) continue;
            kept.push_back(s);
        }
        c.segments = std::move(kept);
        return c;
    }

    // True only when the contour is shown to be convex; in doubt it says false. It works on the
    // control points, not on the curves, so a convex curve with an unusual control polygon may be
    // turned down.
    bool ConvexPolygon(const Contour& c) {
        if (!c.closed || c.segments.size() < 3) return false;
        // The control polygon (all points in order) turning one way and sweeping round once
        // contains a convex curve; the sweep shows as each coordinate of the edges changing
        // sign at most twice.
        std::vector<Vector2>& buffer = polygonPoints_;
        // The scratch list only grows, and `n` counts the points of this call; what lies beyond
        // `n` is left from earlier contours.
        if (buffer.size() < c.segments.size() * 3) buffer.resize(c.segments.size() * 3);
        Vector2* const pts = buffer.data();
        size_t n = 0;
        for (const PathSegment& s : c.segments) {
            // Equal neighbours are dropped, here and across the closing point, because an edge of
            // zero length has no direction to compare.
            for (Vector2 p : {s.P0, s.P1, s.P2})
                if (n == 0 || !(pts[n - 1] == p)) pts[n++] = p;
        }
        while (n > 1 && pts[n - 1] == pts[0]) --n;
        // Fewer than three different points enclose no area.
        if (n < 3) return false;
        int sign = 0, flips[2] = {0, 0};
        float prev[2] = {0, 0}, first[2] = {0, 0};
        // Each step looks at the edges a-b and b-d, and the indices wrap by comparison instead of
        // a division. Starting them at 1 and 2 is valid because n is at least 3.
        for (size_t i = 0, i1 = 1, i2 = 2; i < n; ++i, i1 = i1 + 1 == n ? 0 : i1 + 1, i2 = i2 + 1 == n ? 0 : i2 + 1) {
            const Vector2 a = pts[i], b = pts[i1], d = pts[i2];
            const Vector2 e1 = b - a, e2 = d - b;
            // Computed in double because the difference of two nearly equal float products would
            // lose the sign that decides here.
            const double cross = double(e1.x) * e2.y - double(e1.y) * e2.x;
            // Edges that are practically in line say nothing about the direction of turning and
            // are passed over.
            if (std::fabs(cross) > 1e-9) {
                const int sg = cross > 0 ? 1 : -1;
                if (sign == 0) sign = sg;
                else if (sg != sign) return false;
            }
            // Sign changes are counted without branches: edge directions are unpredictable.
            const float comp[2] = {e1.x, e1.y};
            for (int k = 0; k < 2; ++k) {
                const float v = comp[k];
                const bool moves = v != 0;
                // For a unit square the x parts of the edges are 1, 0, -1, 0: one change inside
                // the loop and one at the wrap, so 2. Zeros are skipped by keeping the last
                // non-zero part in `prev`. A five-pointed star drawn in one stroke also turns one
                // way only, but its x parts change sign 4 times.
                flips[k] += int(moves && prev[k] != 0 && (v > 0) != (prev[k] > 0));
                first[k] = first[k] == 0 && moves ? v : first[k];
                prev[k] = moves ? v : prev[k];
            }
        }
        // Adds the change between the last edge and the first, which the loop does not compare.
        for (int k = 0; k < 2; ++k)
            if (prev[k] != 0 && first[k] != 0 && (prev[k] > 0) != (first[k] > 0)) ++flips[k];
        // A sign still at 0 means that all points lie on one line.
        return sign != 0 && flips[0] <= 2 && flips[1] <= 2;
    }

    void PathError(pugi::xml_node el, const char* attr, const SvgPathDataResult& r) {
        // In the lenient mode an error is not reported, and the caller goes on with the contours
        // the parser returned.
        if (r.error.empty() || !opt_.strictPathData) return;
        const char* value = el.attribute(attr).value();
        std::string_view id = el.attribute("id").value();
        std::string where = id.empty() ? std::string("<") + el.name() + ">"
                                       : std::string("<") + el.name() + " id=\"" + std::string(id) + "\">";
        // The value points into the text buffer, so adding the parser's offset gives the place of
        // the error itself and not just that of the element.
        Fail(OffsetOf(value) + r.errorOffset, FormatIndexed("malformed {0} in {1}: {2}", attr, where, r.error));
    }

    // The import limits: a document that passes one stops here, before it grows any further.
    void CountShape(pugi::xml_node el, const VectorShape& shape) {
        // A limit of 0 means no limit. Pattern content is walked again for each shape painted with
        // it, so its shapes and segments count once per use.
        size_t segments = 0;
        for (const Contour& c : shape.contours) segments += c.segments.size();
        ++shapeCount_;
        segmentCount_ += segments;
        if (opt_.maxShapes && shapeCount_ > opt_.maxShapes)
            Fail(OffsetOf(el.name()), FormatIndexed("the picture has more than {0} shapes, the limit", opt_.maxShapes));
        if (opt_.maxSegmentsPerShape && segments > opt_.maxSegmentsPerShape)
            Fail(OffsetOf(el.name()), FormatIndexed("<{0}> has {1} path segments, more than the limit of {2} per shape",
                                                    el.name(), segments, opt_.maxSegmentsPerShape));
        if (opt_.maxSegments && segmentCount_ > opt_.maxSegments)
            Fail(OffsetOf(el.name()),
                 FormatIndexed("the picture has more than {0} path segments in all, the limit", opt_.maxSegments));
    }

    // Returns null when there is nothing to draw, such as a rect without area or an empty path;
    // Walk then keeps a node without a shape. Geometry comes first, because a pattern fill is
    // measured against the first contour.
    std::shared_ptr<VectorShape> BuildShape(pugi::xml_node el, std::string_view name, const Style& s) {
        auto shape = std::make_shared<VectorShape>();
        const SvgLengthAxis H = SvgLengthAxis::Horizontal, V = SvgLengthAxis::Vertical, O = SvgLengthAxis::Other;
        if (name == "path") {
            SvgPathDataResult r = SvgPathData::Parse(el.attribute("d").value());
            PathError(el, "d", r);
            shape->contours = std::move(r.contours);
            // Several contours are never marked convex, even if each one is, since together they
            // may form holes or separate parts.
            shape->isConvex = shape->contours.size() == 1 && ConvexPolygon(shape->contours[0]);
        } else if (name == "rect") {
            const float x = Len(el, "x", H, s, 0), y = Len(el, "y", V, s, 0);
            const float w = Len(el, "width", H, s, 0), h = Len(el, "height", V, s, 0);
            // The negated test also turns away NaN.
            if (!(w > 0) || !(h > 0)) return nullptr;
            bool hasRx = false, hasRy = false;
            float rx = Len(el, "rx", H, s, 0, &hasRx), ry = Len(el, "ry", V, s, 0, &hasRy);
            // A negative radius counts as not given, so it takes the other radius, or 0 if that is
            // missing too.
            if (hasRx && rx < 0) hasRx = false;
            if (hasRy && ry < 0) hasRy = false;
            if (!hasRx && hasRy) rx = ry;
            else if (hasRx && !hasRy) ry = rx;
            else if (!hasRx && !hasRy) rx = ry = 0;
            // Clamped after the copying and per axis: rx="8" alone on a rect 10 wide and 40 high
            // gives ry 8 first, then rx = 5 while ry stays 8.
            rx = std::min(rx, w / 2);
            ry = std::min(ry, h / 2);
            shape->contours.push_back(RectContour(x, y, w, h, rx, ry));
            shape->isConvex = true;
        } else if (name == "circle" || name == "ellipse") {
            const float cx = Len(el, "cx", H, s, 0), cy = Len(el, "cy", V, s, 0);
            float rx, ry;
            if (name == "circle") {
                rx = ry = Len(el, "r", O, s, 0);
            } else {
                bool hasRx = false, hasRy = false;
                rx = Len(el, "rx", H, s, 0, &hasRx);
                ry = Len(el, "ry", V, s, 0, &hasRy);
                // A missing (or negative) radius takes the other one's value.
                if (hasRx && rx < 0) hasRx = false;
                if (hasRy && ry < 0) hasRy = false;
                if (!hasRx && hasRy) rx = ry;
                if (!hasRy && hasRx) ry = rx;
            }
            // Also catches an ellipse with neither radius usable, since both are then 0 or
            // negative.
            if (!(rx > 0) || !(ry > 0)) return nullptr;
            shape->contours.push_back(EllipseContour(cx, cy, rx, ry));
            shape->isConvex = true;
        } else if (name == "line") {
            const Vector2 a(Len(el, "x1", H, s, 0), Len(el, "y1", V, s, 0));
            const Vector2 b(Len(el, "x2", H, s, 0), Len(el, "y2", V, s, 0));
            Contour c;
            AddLine(c, a, b);
            // Holds the end point b, which the segment before it does not store. The contour stays
            // open.
            c.segments.push_back({b, b, b});
            shape->contours.push_back(std::move(c));
        } else {  // polyline, polygon
            const bool closed = name == "polygon";
            SvgPathDataResult r = SvgPathData::ParsePoints(el.attribute("points").value(), closed);
            PathError(el, "points", r);
            shape->contours = std::move(r.contours);
            shape->isConvex = closed && shape->contours.size() == 1 && ConvexPolygon(shape->contours[0]);
        }
        if (shape->contours.empty()) return nullptr;  // nothing to draw, nothing to trace

        // A hidden shape keeps its contours and only goes without fill and stroke.
        if (s.visible) {
            // A line encloses nothing: its fill never paints, whatever the style says.
            if (name != "line") shape->fill = MakeFill(s.fill, s, shape->contours[0], shape->fillTransform);
            if (s.strokeWidth > 0) {
                // A stroke takes a single colour: a reference to a pattern gives the paint's
                // fallback colour or, without one, no stroke.
                std::optional<Color> strokeColor = PaintColor(s.stroke, s);
                if (strokeColor) {
                    auto st = std::make_shared<StrokeStyle>();
                    st->color = *strokeColor;
                    // The stroke's opacity is worked into its colour, while a fill carries its
                    // opacity in a field of its own.
                    st->color.a *= s.strokeOpacity;
                    st->halfThickness = s.strokeWidth * 0.5f;
                    st->dashes = s.dashes;
                    st->dashOffset = s.dashOffset;
                    st->miterLimit = s.miterLimit;
                    shape->stroke = std::move(st);
                    // Run adds this to the content's bounds when the document gives no size.
                    maxHalfStroke_ = std::max(maxHalfStroke_, s.strokeWidth * 0.5f);
                }
            }
        }
        shape->head = shape->tail = s.cap;
        shape->corners = s.join;
        return shape;
    }

    // ---- paints ---------------------------------------------------------------------------

    // The colour of a paint that resolves to one; nullopt for none, patterns and broken refs.
    std::optional<Color> PaintColor(const SvgPaint& p, const Style& s) {
        // Gives nullopt when nothing is to be painted, which leaves the shape without that fill or
        // stroke.
        switch (p.kind) {
            case SvgPaint::Kind::None:
                return std::nullopt;
            case SvgPaint::Kind::Color:
                return p.color;
            case SvgPaint::Kind::CurrentColor:
                return s.color;
            case SvgPaint::Kind::Url: {
                // Ids() may fill the map in this very call, so it has to run before idMap_.end()
                // is read.
                auto it = Ids().find(p.url);
                if (it != idMap_.end()) {
                    std::string_view n = LocalName(it->second.name());
                    // A gradient that exists decides by itself: if no stop is found along its
                    // chain, the result is no paint and not the fallback.
                    if (n == "linearGradient" || n == "radialGradient") return GradientColor(it->second);
                }
                return Fallback(p, s);
            }
        }
        return std::nullopt;
    }

    static std::optional<Color> Fallback(const SvgPaint& p, const Style& s) {
        // The fallback is the colour written after a url reference; it is used when the reference
        // leads to no gradient.
        if (!p.hasFallback || p.fallbackKind == SvgPaint::Kind::None) return std::nullopt;
        return p.fallbackKind == SvgPaint::Kind::CurrentColor ? s.color : p.fallbackColor;
    }

    // Gradients have no paint of their own in the scene: the average of their stops stands
    // in for them, so a gradient-filled shape keeps about its colour.
    std::optional<Color> GradientColor(pugi::xml_node g) {
        // A gradient without stops takes those of the gradient it refers to. The hop count ends
        // chains that refer back to themselves.
        for (int hops = 0; g && hops < 8; ++hops) {
            Color sum(0, 0, 0, 0);
            int count = 0;
            for (pugi::xml_node st = g.child("stop"); st; st = st.next_sibling("stop")) {
                Style s;
                Color c = Color::black();
                float op = 1;
                std::vector<Declaration> decls;
                for (pugi::xml_attribute a = st.first_attribute(); a; a = a.next_attribute())
                    decls.push_back({PropertyOf(a.name()), a.value()});
                // Added behind the attributes, so a stop-color in the style wins over the
                // attribute, as for elements.
                if (pugi::xml_attribute sa = st.attribute("style")) StyleDeclarations(sa.value(), decls);
                for (const Declaration& d : decls) {
                    if (d.property == Property::StopColor) {
                        if (auto pc = SvgValues::ParseColor(d.value)) c = *pc;
                    } else if (d.property == Property::StopOpacity) {
                        float f;
                        if (SvgValues::ParseNumberOrPercent(d.value, f)) op = Mathf::Clamp01(f);
                    }
                }
                c.a *= op;
                sum = sum + c;
                ++count;
            }
            // Every stop weighs the same, whatever its offset: opaque red and opaque blue give
            // (0.5, 0, 0.5) with alpha 1. Alpha is averaged along with the colour.
            if (count > 0) return sum * (1.0f / float(count));
            g = Referenced(g);
        }
        return std::nullopt;
    }

    // Follows href, or xlink:href if there is none, to an element of this document. Anything but
    // "#" with at least one character after it, or an unknown id, gives a null node, which ends
    // the callers' loops.
    pugi::xml_node Referenced(pugi::xml_node el) const {
        pugi::xml_attribute h = el.attribute("href");
        if (!h) h = el.attribute("xlink:href");
        std::string_view ref = SvgValues::Trim(h.value());
        if (ref.size() < 2 || ref[0] != '#') return {};
        auto it = Ids().find(ref.substr(1));
        return it == idMap_.end() ? pugi::xml_node() : it->second;
    }

    // Null means the shape is not filled. `fillTransform` is written only when the paint is a
    // pattern.
    std::shared_ptr<IFill> MakeFill(const SvgPaint& p, const Style& s, const Contour& outline, Affine2D& fillTransform) {
        if (p.kind == SvgPaint::Kind::Url) {
            auto it = Ids().find(p.url);
            if (it != idMap_.end() && LocalName(it->second.name()) == "pattern") {
                // Pattern units may be fractions of the shape's bounding box.
                if (auto pf = MakePattern(it->second, VectorGeometry::Bounds(outline), fillTransform)) {
                    pf->opacity = s.fillOpacity;
                    pf->mode = s.fillRule;
                    return pf;
                }
                // A pattern that was found but cannot be painted leaves the shape unfilled; the
                // fallback colour is not tried.
                return nullptr;
            }
        }
        std::optional<Color> c = PaintColor(p, s);
        if (!c) return nullptr;
        auto f = std::make_shared<SolidFill>();
        f->color = *c;
        f->opacity = s.fillOpacity;
        f->mode = s.fillRule;
        return f;
    }

    // The first element along the href chain of a pattern that has `attr`.
    pugi::xml_attribute PatternAttr(pugi::xml_node pat, const char* attr) const {
        // Each attribute is searched on its own, so a pattern may set its width and take its
        // height from another one. After 8 patterns the attribute counts as missing, which also
        // ends circular references.
        for (int hops = 0; pat && hops < 8; ++hops, pat = Referenced(pat))
            if (pugi::xml_attribute a = pat.attribute(attr)) return a;
        return {};
    }

    std::shared_ptr<PatternFill> MakePattern(pugi::xml_node pat, const Rect& bbox, Affine2D& fillTransform) {
        const std::string key = pat.attribute("id").value();
        // If a shape inside pattern "p" is filled with "p", the inner call returns null here and
        // that shape stays unfilled; without the check the walk would never end.
        if (patternsInProgress_.count(key)) return nullptr;  // a pattern that paints with itself
        const bool userSpace = std::string_view(PatternAttr(pat, "patternUnits").value()) == "userSpaceOnUse";
        const bool contentBox =
            std::string_view(PatternAttr(pat, "patternContentUnits").value()) == "objectBoundingBox";
        Style style;
        // Reads one side of the tile, in user units or as a fraction of the box; a missing
        // attribute gives 0.
        auto len = [&](const char* attr, SvgLengthAxis axis) {
            float v = 0;
            std::string_view text = PatternAttr(pat, attr).value();
            if (text.empty()) return 0.0f;
            if (userSpace) {
                SvgValues::ParseLength(text, axis, Ctx(style), v);
                return v;
            }
            // Fractions (or percentages) of the shape's bounding box.
            if (!SvgValues::ParseNumberOrPercent(text, v)) return 0.0f;
            return v;
        };
        float x = len("x", SvgLengthAxis::Horizontal), y = len("y", SvgLengthAxis::Vertical);
        float w = len("width", SvgLengthAxis::Horizontal), h = len("height", SvgLengthAxis::Vertical);
        // With a box at x = 20 and 200 wide, x="0.1" and width="0.25" give a tile at 20 + 0.1 *
        // 200 = 40 that is 50 wide.
        if (!userSpace) {
            x = bbox.x + x * bbox.width;
            y = bbox.y + y * bbox.height;
            w *= bbox.width;
            h *= bbox.height;
        }
        // A tile without area cannot be repeated, and a shape whose box is flat ends here too when
        // the tile is a fraction of it.
        if (!(w > 0) || !(h > 0)) return nullptr;
        Affine2D content;
        Rect vb;
        // A view box takes precedence over patternContentUnits, which only counts without one.
        if (ParseViewBox(PatternAttr(pat, "viewBox").value(), vb)) {
            content = ViewBoxTransform(vb, PatternAttr(pat, "preserveAspectRatio").value(), w, h);
        } else if (contentBox) {
            content = Affine2D::Scale({bbox.width, bbox.height});
        }
        Affine2D pt;
        if (pugi::xml_attribute a = PatternAttr(pat, "patternTransform")) SvgValues::ParseTransform(a.value(), pt);
        // Handed to the caller apart from the tile, since it belongs to the fill as a whole and
        // not to the pattern's content.
        fillTransform = pt;

        pugi::xml_node source = pat;
        // The content comes from the first pattern in the chain that has child elements, while
        // sizes and units were found attribute by attribute above.
        for (int hops = 0; source && hops < 8; ++hops) {
            bool hasChildren = false;
            for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element) hasChildren = true;
            if (hasChildren) break;
            source = Referenced(source);
        }
        auto fill = std::make_shared<PatternFill>();
        fill->rect = Rect(x, y, w, h);
        fill->pattern = std::make_shared<VectorNode>();
        fill->pattern->transform = content;
        if (source) {
            // Set only while the content is walked and erased afterwards, so the next shape can
            // use the same pattern. If the walk throws, the whole import ends and the mark no
            // longer matters.
            patternsInProgress_.insert(key);
            ElementInfo info;
            // The style starts from the initial values and the pattern's own properties; nothing
            // is taken from the shape being painted.
            ApplyProperties(source, style, info);
            // Passes false for the top level: the content is in the tile's frame and must not take
            // the root transform.
            Walk(source, DefaultNamespace(source), *fill->pattern, style, 1, false);
            patternsInProgress_.erase(key);
        }
        return fill;
    }

    const SvgImportOptions& opt_;
    // The document text, parsed in place. Each thread reuses one buffer, which spares the
    // allocator a large block (and the clean-up it sets off) per document.
    static constexpr size_t kKeptBufferSize = size_t(4) << 20;
    static std::vector<char>& ThreadBuffer() {
        thread_local std::vector<char> buffer;
        return buffer;
    }
    std::vector<char>& buffer_;
    // Its nodes point into buffer_, so the buffer must not be resized once the document is loaded.
    pugi::xml_document doc_;
    // Mutable, as is the flag below, because the const method Ids() fills it on first use.
    mutable std::unordered_map<std::string_view, pugi::xml_node> idMap_;  // id → element, see Ids()
    mutable bool idsIndexed_ = false;
    // Reused to spare an allocation per element. A nested walk may use it too, because each call
    // has finished with the list before it returns.
    std::vector<Declaration> declarations_;  // ApplyProperties' scratch list
    std::vector<Vector2> polygonPoints_;      // ConvexPolygon's scratch list
    // The ids of the patterns whose content is being walked at the moment, one for each level of
    // nesting.
    std::unordered_set<std::string> patternsInProgress_;
    VectorScene scene_;
    // Maps the document's coordinates to scene units; SetUpViewport sets it once.
    Affine2D rootTransform_;
    SvgLengthContext lengthCtx_;
    bool sizeFromContent_ = false;
    bool drawsNothing_ = false;  // a root size of 0 or below
    float maxHalfStroke_ = 0;
    // Running totals over the whole document, compared with the limits in CountShape.
    size_t shapeCount_ = 0, segmentCount_ = 0;
};

}  // namespace

// The text is copied, so the view need only be valid during the call.
VectorScene SvgParser::ImportSVG(std::string_view text, const SvgImportOptions& options) {
    Importer importer(text, options);
    return importer.Run();
}

VectorScene SvgParser::ImportSVG(std::istream& reader, const SvgImportOptions& options) {
    // Reads to the end of the stream before anything is parsed, because the parser needs the whole
    // text in memory.
    std::string text((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    // bad() reports a failed read; reaching the end of the stream does not set it, so a normal end
    // passes.
    if (reader.bad()) throw SvgParseError(FormatIndexed("{0}: cannot read the text", options.sourceName));
    return ImportSVG(text, options);
}

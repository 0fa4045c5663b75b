// skeleton-build IN.svg OUT.json [--animations ANIMATIONS.json] [--units-per-world N]
//                [--preview OUT.png --poses idle@0,attack@0.5,...]
//
// Makes a skeleton file from an SVG drawn in parts, so that an artist can rig a character in
// any SVG editor:
//  - the root element may carry data-origin="x,y": where the skeleton's origin (the root bone)
//    sits on the page, scene units; default 0,0;
//  - every top-level <g id="NAME"> is a part: a bone NAME at data-pivot="x,y" (the point it
//    turns about, scene units; default the origin), child of data-parent (default the root
//    bone "root"; a part's parent must come before it);
//  - inside a part, an element with data-slot="SLOT" is a paint slot: it is drawn white and
//    its fill becomes the slot's colour, so the game can recolour it; every run of other
//    elements (outlines, details) becomes one slot NAME_ink, NAME_ink2, ... drawn as it is;
//  - an element with data-effect="SLOT" is a slot drawn as it is but hidden in the setup pose
//    (an animation shows it with attachment keys: a flash, a spark);
//  - slots are drawn in document order.
// Animations come from a separate JSON object ({"idle": {...}, ...}, the skeleton file's own
// format) naming the parts' bones and slots. `--preview` draws the skeleton side by side in
// the listed poses (animation@seconds; "setup" for the setup pose) so the rig can be judged. The result is read back with the game's own
// reader before it is written, so a file this tool writes always loads.
#include <fast_float/fast_float.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/software_render_device.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

using nlohmann::ordered_json;

namespace {

// A whole decimal number; anything else (including trailing characters) is refused.
float ParseNumber(const std::string& text) {
    float v = 0;
    auto [end, ec] = fast_float::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a number: " + text);
    return v;
}

struct Point {
    float x = 0, y = 0;
};

// "x,y"
bool ParsePoint(const char* text, Point& p) {
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    auto x = fast_float::from_chars(text, end, p.x);
    if (x.ec != std::errc() || x.ptr == end || *x.ptr != ',') return false;
    return fast_float::from_chars(x.ptr + 1, end, p.y).ec == std::errc();
}

std::string Markup(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each pose in a 360 x 640 cell at 36 pixels per world unit, the origin near the bottom.
bool Preview(const std::shared_ptr<const SkeletonData>& data, const std::string& poses, const std::string& path) {
    std::vector<std::pair<std::string, float>> list;
    std::stringstream in(poses);
    for (std::string item; std::getline(in, item, ',');) {
        auto at = item.find('@');
        list.push_back({item.substr(0, at), at == std::string::npos ? 0.0f : ParseNumber(item.substr(at + 1))});
    }
    if (list.empty()) list.push_back({"setup", 0});
    constexpr int kCell = 360;
    constexpr float kScale = 36;
    SoftwareRenderDevice device(kCell * int(list.size()), 640);
    DrawList draw;
    draw.screenWidth = device.size().x;
    draw.screenHeight = device.size().y;
    draw.clearColor = Color{0.97f, 0.96f, 0.93f, 1};
    std::vector<std::unique_ptr<Skeleton>> posed;
    for (size_t i = 0; i < list.size(); ++i) {
        auto skeleton = std::make_unique<Skeleton>(data);
        if (list[i].first != "setup") {
            AnimationState state(data);
            if (!state.SetAnimation(0, list[i].first, true)) return false;
            state.Update(list[i].second);
            state.Apply(*skeleton);
            skeleton->UpdateWorldTransform();
        }
        const Affine2D place = Affine2D::Translate({kCell * (float(i) + 0.5f), 60}) * Affine2D::Scale({kScale, kScale});
        for (const Slot& s : skeleton->slots()) {
            const AttachmentData* a = s.Attachment();
            if (!a || a->mesh.empty()) continue;
            DrawItem item;
            item.mesh = &a->mesh;
            item.toScreen = place * s.bone->world;
            item.tint = s.DrawColor();
            draw.Add(item);
        }
        posed.push_back(std::move(skeleton));
    }
    device.Render(draw);
    return device.Screenshot(path);
}

int Fail(const std::string& message) {
    std::cerr << "skeleton-build: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string in, out, animationsPath, previewPath, poses;
    float unitsPerWorld = 100;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--animations" && i + 1 < argc)
            animationsPath = argv[++i];
        else if (a == "--preview" && i + 1 < argc)
            previewPath = argv[++i];
        else if (a == "--poses" && i + 1 < argc)
            poses = argv[++i];
        else if (a == "--units-per-world" && i + 1 < argc)
            unitsPerWorld = ParseNumber(argv[++i]);
        else if (in.empty())
            in = a;
        else if (out.empty())
            out = a;
        else
            return Fail("unexpected argument " + a);
    }
    if (in.empty() || out.empty())
        return Fail("usage: skeleton-build IN.svg OUT.json [--animations ANIMATIONS.json] [--units-per-world N]");

    pugi::xml_document doc;
    if (auto r = doc.load_file(in.c_str()); !r) return Fail(in + ": " + r.description());
    pugi::xml_node svg = doc.child("svg");
    if (!svg) return Fail(in + ": no <svg> root");
    Point origin;
    ParsePoint(svg.attribute("data-origin").value(), origin);
    const std::string viewBox = svg.attribute("viewBox").value();

    ordered_json file;
    file["skeleton"] = {{"name", std::filesystem::path(in).stem().string()}, {"unitsPerWorld", unitsPerWorld}};
    ordered_json bones = ordered_json::array(), slots = ordered_json::array();
    bones.push_back({{"name", "root"}});
    std::map<std::string, Point> pivots{{"root", origin}};

    auto openSvg = [&] {
        std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
        if (!viewBox.empty()) s += " viewBox=\"" + viewBox + "\"";
        return s + ">";
    };
    for (pugi::xml_node part : svg.children("g")) {
        const std::string name = part.attribute("id").value();
        if (name.empty()) return Fail(in + ": a top-level group has no id");
        if (pivots.count(name)) return Fail(in + ": part " + name + " is defined twice");
        std::string parent = part.attribute("data-parent").value();
        if (parent.empty()) parent = "root";
        if (!pivots.count(parent)) return Fail(in + ": part " + name + " names parent " + parent + " before it exists");
        Point pivot = origin;
        if (part.attribute("data-pivot") && !ParsePoint(part.attribute("data-pivot").value(), pivot))
            return Fail(in + ": part " + name + " has a malformed data-pivot");
        const Point& p = pivots[parent];
        bones.push_back({{"name", name},
                         {"parent", parent},
                         {"x", (pivot.x - p.x) / unitsPerWorld},
                         {"y", -(pivot.y - p.y) / unitsPerWorld}});
        pivots[name] = pivot;

        int inkCount = 0;
        std::string ink;
        auto flushInk = [&] {
            if (ink.empty()) return;
            ++inkCount;
            const std::string slot = name + (inkCount == 1 ? "_ink" : "_ink" + std::to_string(inkCount));
            slots.push_back({{"name", slot},
                             {"bone", name},
                             {"attachment", slot},
                             {"attachments",
                              {{{"name", slot},
                                {"type", "svg"},
                                {"svg", openSvg() + ink + "</svg>"},
                                {"pivotX", pivot.x},
                                {"pivotY", pivot.y}}}}});
            ink.clear();
        };
        for (pugi::xml_node element : part.children()) {
            if (element.type() != pugi::node_element) continue;
            const std::string effect = element.attribute("data-effect").value();
            if (!effect.empty()) {
                flushInk();
                pugi::xml_node copy = doc.append_child("scratch").append_copy(element);
                copy.remove_attribute("data-effect");
                slots.push_back({{"name", effect},
                                 {"bone", name},
                                 {"attachments",
                                  {{{"name", effect},
                                    {"type", "svg"},
                                    {"svg", openSvg() + Markup(copy) + "</svg>"},
                                    {"pivotX", pivot.x},
                                    {"pivotY", pivot.y}}}}});
                doc.remove_child(copy.parent());
                continue;
            }
            const std::string slot = element.attribute("data-slot").value();
            if (slot.empty()) {
                ink += Markup(element);
                continue;
            }
            flushInk();
            std::string colour = element.attribute("fill").value();
            if (colour.size() != 7 || colour[0] != '#')
                return Fail(in + ": paint slot " + slot + " needs a fill of the form #rrggbb");
            pugi::xml_node copy = doc.append_child("scratch").append_copy(element);
            copy.attribute("fill").set_value("#ffffff");
            copy.remove_attribute("data-slot");
            slots.push_back({{"name", slot},
                             {"bone", name},
                             {"color", colour.substr(1)},
                             {"attachment", slot},
                             {"attachments",
                              {{{"name", slot},
                                {"type", "svg"},
                                {"svg", openSvg() + Markup(copy) + "</svg>"},
                                {"pivotX", pivot.x},
                                {"pivotY", pivot.y}}}}});
            doc.remove_child(copy.parent());
        }
        flushInk();
    }
    file["bones"] = bones;
    file["slots"] = slots;
    file["animations"] = ordered_json::object();
    if (!animationsPath.empty()) {
        bool ok = false;
        std::string text = ReadFile(animationsPath, ok);
        if (!ok) return Fail(animationsPath + ": cannot be read");
        ordered_json animations = ordered_json::parse(text, nullptr, false);
        if (animations.is_discarded() || !animations.is_object()) return Fail(animationsPath + ": not a JSON object");
        file["animations"] = animations;
    }
    const std::string text = file.dump(1);
    std::string error;
    auto data = SkeletonData::Parse(text, &error);
    if (!data) return Fail(in + ": the result does not load: " + error);
    if (!previewPath.empty() && !Preview(data, poses, previewPath)) return Fail(previewPath + ": cannot be drawn");
    std::ofstream o(out, std::ios::binary);
    o << text << "\n";
    if (!o) return Fail(out + ": cannot be written");
    std::cout << out << ": " << bones.size() << " bones, " << slots.size() << " slots, " << file["animations"].size()
              << " animations\n";
    return 0;
}

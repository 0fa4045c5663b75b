/*
 * Reads skeleton JSON into SkeletonData, checks it and shares the result by path. Load looks in
 * the cache first, then hands the file's text to Parse, which runs ParseOrThrow and turns its
 * faults into null and a message. Bones are read before slots and slots before animations, because
 * slots name bones and animations name both. Names become indices on the way, so playing an
 * animation needs no search by name. The small readers take the place in the file as `where`, so a
 * fault can tell where it lies.
 */
#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/hex.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

using nlohmann::json;

// The first match wins. That matters here because attachment names, unlike bone and slot names,
// are not checked for duplicates.
int SlotData::FindAttachment(std::string_view n) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == n) return int(i);
    return -1;
}

int SkeletonData::FindBone(std::string_view n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return int(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return int(i);
    return -1;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view n) const {
    for (const AnimationData& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// Clamping keeps times outside the two keys from overshooting. For t = 0.25, EaseIn gives 0.0625,
// EaseOut 0.4375 and EaseInOut 0.0625 * 2.5 = 0.15625.
float ApplyCurve(CurveType curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case CurveType::Linear: return t;
        // Zero even at t = 1, so the earlier key's value holds over the whole interval.
        case CurveType::Stepped: return 0;
        case CurveType::EaseIn: return t * t;
        case CurveType::EaseOut: return 1 - (1 - t) * (1 - t);
        case CurveType::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 1 and is overwritten only by the eight-digit form. "ff8000" gives 1, 128 /
    // 255, 0 and alpha 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

namespace {

// A malformed file throws this with the place and the fault; Parse turns it into `error`.
struct FormatError {
    std::string message;
};

// Marked noreturn so that callers can end a branch or a whole function with it, as CurveOf does,
// without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw FormatError{where + ": " + what}; }

// The fallback stands in for a missing key only; a key that is present with another type, null
// included, is a fault.
float Number(const json& object, const char* key, float fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("\"") + key + "\" is not a number");
    double v = it->get<double>();
    // Checked as a double, before narrowing to float, so a huge value is reported rather than
    // turned into infinity. A magnitude of exactly 1e6 still passes.
    if (!std::isfinite(v) || std::fabs(v) > 1e6) Fail(where, std::string("\"") + key + "\" is out of range");
    return float(v);
}

// An optional text that is missing comes back empty, and callers treat empty as not given.
// `required` asks for the key to be present, not for its text to be non-empty.
std::string Text(const json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) Fail(where, std::string("\"") + key + "\" is missing");
        return {};
    }
    if (!it->is_string()) Fail(where, std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

Color ColorOf(const json& object, const char* key, const std::string& where) {
    std::string text = Text(object, key, where, false);
    // A missing colour and an empty one both mean white, which leaves whatever it multiplies
    // unchanged.
    if (text.empty()) return Color::white();
    auto c = ParseHexColor(text);
    if (!c) Fail(where, std::string("\"") + key + "\" is not RRGGBB or RRGGBBAA: \"" + text + "\"");
    return *c;
}

CurveType CurveOf(const json& key, const std::string& where) {
    std::string c = Text(key, "curve", where, false);
    if (c.empty() || c == "linear") return CurveType::Linear;
    if (c == "stepped") return CurveType::Stepped;
    if (c == "easeIn") return CurveType::EaseIn;
    if (c == "easeOut") return CurveType::EaseOut;
    if (c == "easeInOut") return CurveType::EaseInOut;
    Fail(where, "unknown curve \"" + c + "\"");
}

// The mesh of an SVG attachment: the markup tessellated, scene units (y down) turned into the
// bone's frame (world units, y up) with the attachment's pivot at the bone's origin.
Mesh SvgMesh(const std::string& svg, float pivotX, float pivotY, float unitsPerWorld, const std::string& where) {
    VectorScene scene;
    // The importer's exception does not know which attachment it was reading, so it is rethrown as
    // a fault that carries the place.
    try {
        scene = SvgParser::ImportSVG(svg);
    } catch (const std::exception& e) {
        Fail(where, std::string("its SVG cannot be read: ") + e.what());
    }
    TessellationOptions options = SvgDocumentRenderer::HighQuality();
    auto geometry = VectorTessellator::TessellateScene(scene, options, &scene.nodeOpacity);
    Mesh mesh = VectorSpriteBuilder::BuildMesh(geometry, unitsPerWorld, true, nullptr);
    // The pivot is given in scene units with y down, so its y is negated to match the flipped
    // mesh. With pivotY 50 and 100 units per world unit it lies at y = -0.5; subtracting it moves
    // a vertex from scene y 50 to 0 and one from scene y 0 to 0.5.
    const Vector2 pivot{pivotX / unitsPerWorld, -pivotY / unitsPerWorld};
    for (Vector2& v : mesh.vertices) v = v - pivot;
    return mesh;
}

Mesh PlainMesh(const json& a, const std::string& where) {
    Mesh mesh;
    // `at` throws a json exception when the key is missing; the caller catches it and adds the
    // attachment's place.
    const json& v = a.at("vertices");
    const json& t = a.at("triangles");
    // Both lists are flat: two numbers per vertex and three indices per triangle. Empty lists pass
    // and give an empty mesh, which is skipped when drawing.
    if (!v.is_array() || v.size() % 2 || !t.is_array() || t.size() % 3) Fail(where, "vertices or triangles malformed");
    const size_t count = v.size() / 2;
    for (size_t i = 0; i < count; ++i) {
        if (!v[2 * i].is_number() || !v[2 * i + 1].is_number()) Fail(where, "a vertex is not a number");
        mesh.vertices.push_back({v[2 * i].get<float>(), v[2 * i + 1].get<float>()});
    }
    for (const json& i : t) {
        // The unsigned test rejects negative and fractional numbers before the conversion to
        // size_t. With four vertices the valid indices are 0 to 3.
        if (!i.is_number_unsigned() || i.get<size_t>() >= count)
            Fail(where, "a triangle names a vertex that does not exist");
        mesh.indices.push_back(i.get<uint32_t>());
    }
    // One colour for the whole mesh, repeated because the mesh stores colours per vertex.
    mesh.colors.assign(count, Color32(ColorOf(a, "color", where)));
    return mesh;
}

// Gives callers a list they can loop over whether or not the key exists. The result is a
// reference, so the empty list has to be static to outlive the call, and a found list is valid
// only as long as `object`.
const json& ArrayAt(const json& object, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) Fail(where, std::string("\"") + key + "\" is not a list");
    return *it;
}

// `line.type` must be set before the call, since it decides which fields of a key are read. `slot`
// is used only for attachment keys and may be null for the other types.
void ReadKeys(const json& list, Timeline& line, const SlotData* slot, const std::string& where) {
    if (!list.is_array() || list.empty()) Fail(where, "a timeline needs a list of at least one key");
    for (size_t k = 0; k < list.size(); ++k) {
        const json& key = list[k];
        const std::string at = where + "[" + std::to_string(k) + "]";
        if (!key.is_object()) Fail(at, "a key is not an object");
        Keyframe f;
        f.time = Number(key, "time", 0, at);
        if (f.time < 0) Fail(at, "time is negative");
        // Equal times are allowed, so two keys may share a moment to make a jump; only going
        // backwards is a fault.
        if (!line.keys.empty() && f.time < line.keys.back().time) Fail(at, "keys are not in time order");
        f.curve = CurveOf(key, at);
        switch (line.type) {
            case TimelineType::Rotate: f.values[0] = Number(key, "value", 0, at); break;
            case TimelineType::Translate:
                f.values[0] = Number(key, "x", 0, at);
                f.values[1] = Number(key, "y", 0, at);
                break;
            case TimelineType::Scale:
                // A missing scale axis falls back to 1, not 0, because keys multiply the setup
                // scale and 0 would collapse the bone.
                f.values[0] = Number(key, "x", 1, at);
                f.values[1] = Number(key, "y", 1, at);
                break;
            case TimelineType::Color: {
                Color c = ColorOf(key, "color", at);
                f.values[0] = c.r, f.values[1] = c.g, f.values[2] = c.b, f.values[3] = c.a;
                break;
            }
            case TimelineType::Attachment: {
                auto it = key.find("name");
                // No name, or an explicit null, is how a key hides the slot's attachment.
                if (it == key.end() || it->is_null()) {
                    f.attachment = -1;
                } else {
                    if (!it->is_string()) Fail(at, "\"name\" is not a text");
                    f.attachment = slot->FindAttachment(it->get<std::string>());
                    if (f.attachment < 0) Fail(at, "attachment \"" + it->get<std::string>() + "\" is not in its slot");
                }
                // An attachment index cannot be blended, so the key is stepped whatever its
                // "curve" says. An unknown curve name has still been rejected above.
                f.curve = CurveType::Stepped;
                break;
            }
        }
        line.keys.push_back(f);
    }
}

// Needs the bones and slots of `data` to be complete, since timelines store their indices. `last`
// collects the latest key or event time on the way and becomes the default duration.
AnimationData ReadAnimation(const std::string& name, const json& a, const SkeletonData& data) {
    const std::string where = "animations." + name;
    if (!a.is_object()) Fail(where, "is not an object");
    AnimationData anim;
    anim.name = name;
    float last = 0;
    if (auto it = a.find("bones"); it != a.end()) {
        if (!it->is_object()) Fail(where, "\"bones\" is not an object");
        for (auto& [boneName, lines] : it->items()) {
            int bone = data.FindBone(boneName);
            if (bone < 0) Fail(where + ".bones", "bone \"" + boneName + "\" does not exist");
            if (!lines.is_object()) Fail(where + ".bones." + boneName, "is not an object");
            for (auto& [kind, keys] : lines.items()) {
                Timeline line;
                line.target = bone;
                if (kind == "rotate")
                    line.type = TimelineType::Rotate;
                else if (kind == "translate")
                    line.type = TimelineType::Translate;
                else if (kind == "scale")
                    line.type = TimelineType::Scale;
                else
                    Fail(where + ".bones." + boneName, "unknown timeline \"" + kind + "\"");
                // Bone timelines hold no attachment keys, so there is no slot to look names up in.
                ReadKeys(keys, line, nullptr, where + ".bones." + boneName + "." + kind);
                // ReadKeys guarantees at least one key and rising times, so the back one is the
                // latest.
                last = std::max(last, line.keys.back().time);
                anim.timelines.push_back(std::move(line));
            }
        }
    }
    if (auto it = a.find("slots"); it != a.end()) {
        if (!it->is_object()) Fail(where, "\"slots\" is not an object");
        for (auto& [slotName, lines] : it->items()) {
            int slot = data.FindSlot(slotName);
            if (slot < 0) Fail(where + ".slots", "slot \"" + slotName + "\" does not exist");
            if (!lines.is_object()) Fail(where + ".slots." + slotName, "is not an object");
            for (auto& [kind, keys] : lines.items()) {
                Timeline line;
                line.target = slot;
                if (kind == "color")
                    line.type = TimelineType::Color;
                else if (kind == "attachment")
                    line.type = TimelineType::Attachment;
                else
                    Fail(where + ".slots." + slotName, "unknown timeline \"" + kind + "\"");
                ReadKeys(keys, line, &data.slots[size_t(slot)], where + ".slots." + slotName + "." + kind);
                last = std::max(last, line.keys.back().time);
                anim.timelines.push_back(std::move(line));
            }
        }
    }
    const json& events = ArrayAt(a, "events", where);
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string at = where + ".events[" + std::to_string(i) + "]";
        if (!events[i].is_object()) Fail(at, "is not an object");
        EventData e{Number(events[i], "time", 0, at), Text(events[i], "name", at, true)};
        if (e.time < 0) Fail(at, "time is negative");
        last = std::max(last, e.time);
        anim.events.push_back(std::move(e));
    }
    // Events may stand in the file in any order, unlike keys. The stable sort keeps events of
    // equal time in their file order.
    std::stable_sort(anim.events.begin(), anim.events.end(), [](auto& x, auto& y) { return x.time < y.time; });
    // With keys up to 2 and an event at 0.5 the default is 2. A file may give a longer duration,
    // to hold the last pose before a loop restarts, but not a shorter one. An animation with no
    // keys or events gets 0 unless it says otherwise.
    anim.duration = Number(a, "duration", last, where);
    if (anim.duration < last) Fail(where, "\"duration\" ends before its last key");
    return anim;
}

std::shared_ptr<const SkeletonData> ParseOrThrow(std::string_view text) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) Fail("file", "not valid JSON");
    if (!root.is_object()) Fail("file", "not a JSON object");
    auto data = std::make_shared<SkeletonData>();
    // Scales SVG attachments only; bone positions and plain mesh vertices are already in world
    // units.
    float unitsPerWorld = 100;
    if (auto it = root.find("skeleton"); it != root.end()) {
        if (!it->is_object()) Fail("skeleton", "is not an object");
        data->name = Text(*it, "name", "skeleton", false);
        unitsPerWorld = Number(*it, "unitsPerWorld", 100, "skeleton");
        // SvgMesh divides by this, so zero must not get through.
        if (unitsPerWorld <= 0) Fail("skeleton", "\"unitsPerWorld\" must be positive");
    }
    const json& bones = ArrayAt(root, "bones", "file");
    if (bones.empty()) Fail("bones", "a skeleton needs at least one bone");
    for (size_t i = 0; i < bones.size(); ++i) {
        const std::string at = "bones[" + std::to_string(i) + "]";
        const json& b = bones[i];
        if (!b.is_object()) Fail(at, "is not an object");
        BoneData bone;
        bone.name = Text(b, "name", at, true);
        // The bone is added to the list only at the end of the loop body, so this finds earlier
        // bones and not the bone itself.
        if (data->FindBone(bone.name) >= 0) Fail(at, "bone \"" + bone.name + "\" is defined twice");
        std::string parent = Text(b, "parent", at, false);
        if (!parent.empty()) {
            // Searching only the bones read so far keeps a parent's index below its child's, which
            // UpdateWorldTransform relies on. It also rules out cycles, and a bone that names
            // itself as its parent fails here.
            bone.parent = data->FindBone(parent);
            if (bone.parent < 0) Fail(at, "parent \"" + parent + "\" is not defined before it");
        } else if (i > 0) {
            // There is exactly one root. The first bone cannot name a parent either, since no bone
            // is there yet to be found.
            Fail(at, "only the first bone may have no parent");
        }
        bone.x = Number(b, "x", 0, at);
        bone.y = Number(b, "y", 0, at);
        bone.rotation = Number(b, "rotation", 0, at);
        bone.scaleX = Number(b, "scaleX", 1, at);
        bone.scaleY = Number(b, "scaleY", 1, at);
        data->bones.push_back(std::move(bone));
    }
    const json& slots = ArrayAt(root, "slots", "file");
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string at = "slots[" + std::to_string(i) + "]";
        const json& s = slots[i];
        if (!s.is_object()) Fail(at, "is not an object");
        SlotData slot;
        slot.name = Text(s, "name", at, true);
        if (data->FindSlot(slot.name) >= 0) Fail(at, "slot \"" + slot.name + "\" is defined twice");
        std::string bone = Text(s, "bone", at, true);
        slot.bone = data->FindBone(bone);
        if (slot.bone < 0) Fail(at, "bone \"" + bone + "\" does not exist");
        slot.color = ColorOf(s, "color", at);
        const json& attachments = ArrayAt(s, "attachments", at);
        for (size_t k = 0; k < attachments.size(); ++k) {
            const std::string aat = at + ".attachments[" + std::to_string(k) + "]";
            const json& a = attachments[k];
            if (!a.is_object()) Fail(aat, "is not an object");
            AttachmentData attachment;
            attachment.name = Text(a, "name", aat, true);
            std::string type = Text(a, "type", aat, true);
            if (type == "svg") {
                attachment.mesh = SvgMesh(Text(a, "svg", aat, true), Number(a, "pivotX", 0, aat),
                                          Number(a, "pivotY", 0, aat), unitsPerWorld, aat);
            } else if (type == "mesh") {
                // Catches missing keys and failed conversions in PlainMesh. Left to Parse, they
                // would be reported against the file as a whole instead of this attachment.
                try {
                    attachment.mesh = PlainMesh(a, aat);
                } catch (const json::exception& e) {
                    Fail(aat, e.what());
                }
            } else {
                Fail(aat, "unknown attachment type \"" + type + "\"");
            }
            // Computed once here so that bounds and culling need not walk the vertices every
            // frame.
            attachment.bounds = attachment.mesh.Bounds();
            slot.attachments.push_back(std::move(attachment));
        }
        std::string setup = Text(s, "attachment", at, false);
        // Without a setup attachment the index stays -1 and the slot starts out showing nothing.
        if (!setup.empty()) {
            slot.attachment = slot.FindAttachment(setup);
            if (slot.attachment < 0) Fail(at, "attachment \"" + setup + "\" is not in the slot");
        }
        data->slots.push_back(std::move(slot));
    }
    if (auto it = root.find("animations"); it != root.end()) {
        if (!it->is_object()) Fail("animations", "is not an object");
        // Read last, because ReadAnimation looks up bones and slots in the data built above.
        for (auto& [name, a] : it->items()) data->animations.push_back(ReadAnimation(name, a, *data));
    }
    return data;
}

std::map<std::string, std::shared_ptr<const SkeletonData>>& Cache() {
    static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
    return cache;
}

}  // namespace

// FormatError is not a std::exception, so it needs its own catch beside the one for json errors.
// `error` may be null, and it is left untouched on success.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string* error) {
    try {
        return ParseOrThrow(text);
    } catch (const FormatError& e) {
        if (error) *error = e.message;
    } catch (const json::exception& e) {
        if (error) *error = std::string("file: ") + e.what();
    }
    return nullptr;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& relativePath) {
    auto& cache = Cache();
    if (auto it = cache.find(relativePath); it != cache.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    if (auto text = Resources::ReadDataFile(relativePath)) {
        std::string error;
        data = Parse(*text, &error);
        if (!data) Debug::LogError("Skeleton file " + relativePath + " is malformed: " + error);
    } else {
        Debug::LogError("Skeleton file not found: " + relativePath);
    }
    // Failures are stored too, as null, so a missing or malformed file is read and logged once and
    // later calls quietly answer null until ClearCache.
    cache[relativePath] = data;
    return data;
}

// Drops only the cache's own references; skeletons that still hold their data keep it alive.
void SkeletonData::ClearCache() { Cache().clear(); }

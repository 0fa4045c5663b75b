#pragma once
// The setup data of a skeleton, as read from our skeleton files (JSON, see README.md beside
// this file): bones, slots, attachments and named animations. Immutable once loaded and shared
// by every instance of the skeleton.
//
// Frames and units: positions are in world units, y up, relative to the parent bone (the root
// bone relative to the owner's origin); rotations in degrees, counter-clockwise; attachment
// meshes in the frame of their bone.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/render/mesh.h"

struct BoneData {
    std::string name;
    int parent = -1;  // index into SkeletonData::bones, always lower than this bone's own
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct AttachmentData {
    std::string name;
    Mesh mesh;    // in the bone's frame, world units
    Rect bounds;  // of the mesh
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color = Color::white();
    int attachment = -1;  // setup attachment: index into `attachments`, -1 for none
    std::vector<AttachmentData> attachments;
    int FindAttachment(std::string_view name) const;
};

/// How a value moves from one key to the next.
enum class CurveType { Linear, Stepped, EaseIn, EaseOut, EaseInOut };

/// A key of a timeline: `values` holds 1 (rotation), 2 (translation, scale) or 4 (colour)
/// numbers; attachment keys use `attachment` (-1: none) instead.
struct Keyframe {
    float time = 0;
    float values[4] = {0, 0, 0, 0};
    int attachment = -1;
    CurveType curve = CurveType::Linear;
};

enum class TimelineType { Rotate, Translate, Scale, Color, Attachment };

struct Timeline {
    TimelineType type = TimelineType::Rotate;
    int target = 0;              // bone index, or slot index for Color and Attachment
    std::vector<Keyframe> keys;  // sorted by time, at least one
};

struct EventData {
    float time = 0;
    std::string name;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // seconds; the last key or event, or the file's own "duration"
    std::vector<Timeline> timelines;
    std::vector<EventData> events;  // sorted by time
};

class SkeletonData final {
public:
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // in draw order, back to front
    std::vector<AnimationData> animations;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const AnimationData* FindAnimation(std::string_view name) const;

    /// Parses a skeleton file. On failure answers null and sets `error` to what is wrong and
    /// where ("bones[2]: parent \"arm\" is not defined before it").
    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string* error);
    /// The skeleton file at `relativePath` under the data folder, parsed once and shared; null
    /// with a logged error when it is missing or malformed.
    static std::shared_ptr<const SkeletonData> Load(const std::string& relativePath);
    /// Forgets the files loaded so far (tests).
    static void ClearCache();
};

/// Evaluates `t` in 0..1 through a key's curve.
float ApplyCurve(CurveType curve, float t);
/// Parses "RRGGBB" or "RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view text);

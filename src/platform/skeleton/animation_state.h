#pragma once
// Plays animations of one skeleton on numbered tracks. Each track holds one entry at a time;
// setting a new one replaces it, mixing from the old pose over the entry's `mixDuration`.
// Higher tracks are applied over lower ones.
//
// Time: `Update(seconds)` advances every track by seconds × `timeScale` × the entry's own
// `timeScale`. A looping entry starts again at its end; a non-looping one holds its last pose.
// The empty animation poses nothing: mixing to it returns the skeleton to its setup pose.
//
// Callbacks: `onComplete` runs each time an entry reaches the end of its animation (every loop
// for a looping one), `onEvent` when the entry's time passes an event key. They run at the end
// of `Update`, in time order, and may set new animations (the entry they were given stays valid
// for the call).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/skeleton_data.h"

class Skeleton;

struct TrackEntry {
    const AnimationData* animation = nullptr;  // never null: the empty animation has a name too
    int trackIndex = 0;
    bool loop = false;
    float timeScale = 1;
    float trackTime = 0;  // seconds played since it was set
    float mixDuration = 0;
    float mixTime = 0;
    std::shared_ptr<TrackEntry> mixingFrom;

    const std::string& name() const { return animation->name; }
    /// Time inside the animation: wrapped for a looping entry, held at the end otherwise.
    float AnimationTime() const;
    bool IsComplete() const { return !loop && trackTime >= animation->duration; }
};

class AnimationState final {
public:
    static constexpr const char* kEmptyAnimationName = "<empty>";

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    /// Plays `name` on `track`; null (with a logged error) when the skeleton has no such
    /// animation, and the track keeps what it had.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    /// Replaces the track's entry with the empty animation, mixing out over `mixDuration`
    /// seconds (0: at once).
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    /// The entry playing on `track`, or null.
    TrackEntry* GetCurrent(int track) const;
    void ClearTracks();

    void Update(float seconds);
    /// Poses `skeleton` (which must be of this state's data): setup pose, then every track.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    /// Mix used when a new animation replaces another on a track, seconds.
    float defaultMix = 0;
    std::function<void(TrackEntry*)> onComplete;
    std::function<void(TrackEntry*, const EventData&)> onEvent;

private:
    struct Pending {
        std::shared_ptr<TrackEntry> entry;
        const EventData* event;  // null: completion
    };
    void Advance(TrackEntry& entry, float delta, std::vector<Pending>& out, const std::shared_ptr<TrackEntry>& self);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    AnimationData empty_;
};

/// Writes one animation's pose at `time` into `skeleton`, blended over the pose already there
/// by `alpha` (1: replaces it).
void ApplyAnimation(const AnimationData& animation, float time, float alpha, Skeleton& skeleton);

/*
 * Moves animation entries forward in time and turns them into a skeleton pose. Update changes the
 * times, ends finished mixes and collects events and completions, which it reports once the tracks
 * have moved. Apply changes no entry: it reads the times Update left and layers the tracks in
 * index order, sampling each timeline through ApplyAnimation. Entries are held by shared pointers
 * because a replaced entry lives on as the fading side of its successor, and a pending callback
 * may outlast its track.
 */
#include "platform/skeleton/animation_state.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/skeleton/skeleton.h"

namespace {

// A looping entry crossing more loops than this in one update (a huge time step) fires only
// the first ones; the pose is right either way.
constexpr int kMaxLoopsPerUpdate = 64;

// Blends plain numbers, so angles do not take the shorter way round: halfway from 350 to 10 is
// 180.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The value of a timeline at `time`: the keys around it, through the earlier key's curve.
void Sample(const Timeline& line, float time, int count, float* out, int* attachment) {
    // Expects at least one key, with keys in ascending time order.
    const auto& keys = line.keys;
    // Ends as the index of the first key strictly later than `time`. With keys at 0, 1 and 2, time
    // 1 gives 2, so a key takes effect exactly at its own time.
    size_t next = 0;
    while (next < keys.size() && keys[next].time <= time) ++next;
    // Before the first key and from the last one on, the nearest key is held without
    // extrapolating.
    if (next == 0 || next == keys.size()) {
        const Keyframe& k = next == 0 ? keys.front() : keys.back();
        for (int i = 0; i < count; ++i) out[i] = k.values[i];
        *attachment = k.attachment;
        return;
    }
    const Keyframe& a = keys[next - 1];
    const Keyframe& b = keys[next];
    const float span = b.time - a.time;
    // With keys at 1 and 3, time 1.5 gives the fraction 0.25, which the earlier key's curve then
    // reshapes. The attachment is not blended and stays the earlier key's until the next key is
    // reached.
    const float t = ApplyCurve(a.curve, span > 0 ? (time - a.time) / span : 1);
    for (int i = 0; i < count; ++i) out[i] = Lerp(a.values[i], b.values[i], t);
    *attachment = a.attachment;
}

}  // namespace

float TrackEntry::AnimationTime() const {
    const float d = animation->duration;
    if (d <= 0) return 0;
    if (!loop) return std::min(trackTime, d);
    // With a duration of 1, a track time of 2.5 gives 0.5, and exactly 2 gives 0: a loop boundary
    // shows the first pose, not the last.
    return std::fmod(trackTime, d);
}

// `target` indexes bones or slots depending on the timeline's type. Bones and slots without a
// timeline keep the values they came with, which is what lets tracks be layered.
void ApplyAnimation(const AnimationData& animation, float time, float alpha, Skeleton& skeleton) {
    for (const Timeline& line : animation.timelines) {
        float v[4];
        int attachment = -1;
        switch (line.type) {
            case TimelineType::Rotate: {
                Sample(line, time, 1, v, &attachment);
                Bone& b = skeleton.bones()[size_t(line.target)];
                // Rotation keys are offsets from the setup pose. A setup of 30 and a key of 10 aim
                // at 40, and alpha 0.5 over a current 0 gives 20.
                b.rotation = Lerp(b.rotation, b.data->rotation + v[0], alpha);
                break;
            }
            case TimelineType::Translate: {
                Sample(line, time, 2, v, &attachment);
                Bone& b = skeleton.bones()[size_t(line.target)];
                b.x = Lerp(b.x, b.data->x + v[0], alpha);
                b.y = Lerp(b.y, b.data->y + v[1], alpha);
                break;
            }
            case TimelineType::Scale: {
                Sample(line, time, 2, v, &attachment);
                Bone& b = skeleton.bones()[size_t(line.target)];
                // Scale keys multiply the setup scale, so a key of 1 means unchanged, where for
                // translation that value is 0.
                b.scaleX = Lerp(b.scaleX, b.data->scaleX * v[0], alpha);
                b.scaleY = Lerp(b.scaleY, b.data->scaleY * v[1], alpha);
                break;
            }
            case TimelineType::Color: {
                Sample(line, time, 4, v, &attachment);
                Slot& s = skeleton.slots()[size_t(line.target)];
                // Colour keys are absolute and replace the animated colour, with no setup value
                // involved.
                s.animColor = {Lerp(s.animColor.r, v[0], alpha), Lerp(s.animColor.g, v[1], alpha),
                               Lerp(s.animColor.b, v[2], alpha), Lerp(s.animColor.a, v[3], alpha)};
                break;
            }
            case TimelineType::Attachment: {
                // A count of 0 leaves `v` unwritten: only the key's attachment is wanted.
                Sample(line, time, 0, v, &attachment);
                // Attachments cannot blend: the new one shows from half way through a mix.
                if (alpha >= 0.5f) skeleton.slots()[size_t(line.target)].attachment = attachment;
                break;
            }
        }
    }
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    empty_.name = kEmptyAnimationName;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const AnimationData* animation = data_->FindAnimation(name);
    if (!animation) {
        Debug::LogError("Skeleton " + data_->name + " has no animation \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (track < 0) return nullptr;
    // Tracks skipped over by the resize hold null, so the loops over `tracks_` must test for it.
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = animation;
    entry->trackIndex = track;
    entry->loop = loop;
    // The duration is fixed here, and a mix starts only when `defaultMix` is positive. Raising
    // `mixDuration` on the returned entry later does not start one.
    entry->mixDuration = defaultMix;
    if (tracks_[size_t(track)] && defaultMix > 0) {
        entry->mixingFrom = tracks_[size_t(track)];
        // If B is still fading in from A when C is set, A is dropped and C mixes from B alone,
        // with B posed at full strength. This also keeps replaced entries from forming an ever
        // longer chain.
        entry->mixingFrom->mixingFrom.reset();  // one level of mixing is enough for our sketches
    }
    tracks_[size_t(track)] = entry;
    // The track keeps ownership. The raw pointer is good only while the track, a mix or a pending
    // callback still holds the entry.
    return entry.get();
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    if (track < 0) return nullptr;
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    auto entry = std::make_shared<TrackEntry>();
    // The entry points into this state object, so it must not be used after the state is gone.
    entry->animation = &empty_;
    entry->trackIndex = track;
    entry->mixDuration = std::max(0.0f, mixDuration);
    if (tracks_[size_t(track)] && entry->mixDuration > 0) {
        entry->mixingFrom = tracks_[size_t(track)];
        entry->mixingFrom->mixingFrom.reset();
    }
    tracks_[size_t(track)] = entry;
    return entry.get();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    return track >= 0 && size_t(track) < tracks_.size() ? tracks_[size_t(track)].get() : nullptr;
}

// Drops the entries at once, with no mix and no completion callback.
void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Advance(TrackEntry& e, float delta, std::vector<Pending>& out,
                             const std::shared_ptr<TrackEntry>& self) {
    const float from = e.trackTime;
    const float to = from + delta;
    e.trackTime = to;
    const AnimationData& a = *e.animation;
    const float d = a.duration;
    // The time has already moved by this point, so a negative step rewinds the entry without
    // firing anything.
    if (delta <= 0 || &a == &empty_) return;
    if (d <= 0) {
        // A pose without length completes the first time it is played.
        if (from == 0) out.push_back({self, nullptr});
        return;
    }
    if (!e.loop) {
        if (from >= d) return;
        // The window includes `from` but not `to`, so an event exactly on `to` waits for the next
        // call. One at the very end must fire now, because the next call returns early.
        for (const EventData& ev : a.events)
            if (ev.time >= from && (ev.time < to || (ev.time == d && to >= d))) out.push_back({self, &ev});
        if (to >= d) out.push_back({self, nullptr});
        return;
    }
    // Picks the loop in which the step begins: with a duration of 1, a start of 2.5 gives loop 2.
    int loop = int(std::floor(from / d));
    for (int n = 0; n < kMaxLoopsPerUpdate; ++n, ++loop) {
        const float start = float(loop) * d, end = start + d;
        if (start >= to) break;
        for (const EventData& ev : a.events) {
            const float t = start + ev.time;
            // With a duration of 1 and a step from 0.9 to 1.2, an event at 0.95 fires in loop 0,
            // then the completion is queued, then an event at 0.1 fires as 1.1 in loop 1.
            if (t >= from && t < to) out.push_back({self, &ev});
        }
        // Landing exactly on the end completes the loop now. The next step then starts at `end`,
        // so `from < end` keeps it from completing twice.
        if (to >= end && from < end) out.push_back({self, nullptr});
    }
}

void AnimationState::Update(float seconds) {
    // Callbacks wait in this list because they may set animations, which can resize `tracks_` in
    // the middle of the loop. The shared pointer in each item keeps a replaced entry alive.
    std::vector<Pending> pending;
    for (auto& entry : tracks_) {
        if (!entry) continue;
        const float delta = seconds * timeScale * entry->timeScale;
        if (entry->mixingFrom) {
            // The outgoing animation keeps moving while it fades; its keys no longer fire.
            entry->mixingFrom->trackTime += seconds * timeScale * entry->mixingFrom->timeScale;
            // The mix clock ignores the entry's own `timeScale`, so an entry paused with 0 still
            // fades in.
            entry->mixTime += seconds * timeScale;
            if (entry->mixTime >= entry->mixDuration) entry->mixingFrom.reset();
        }
        Advance(*entry, delta, pending, entry);
    }
    for (const Pending& p : pending) {
        if (p.event) {
            if (onEvent) onEvent(p.entry.get(), *p.event);
        } else if (onComplete) {
            onComplete(p.entry.get());
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.SetBonesToSetupPose();
    for (const auto& entry : tracks_) {
        if (!entry) continue;
        // The duration is tested again because a caller may have set it to 0 on the entry, and the
        // next line divides by it.
        if (entry->mixingFrom && entry->mixDuration > 0) {
            const float alpha = std::min(1.0f, entry->mixTime / entry->mixDuration);
            // The new pose blends over the old by alpha; what the new one does not key drifts
            // back to the pose of the tracks below by the same amount.
            Skeleton& s = skeleton;
            // Both animations must start from the same pose, that of the tracks below, so it is
            // saved before the outgoing one is written over it.
            const std::vector<Bone> base = s.bones();
            std::vector<Color> baseColors;
            baseColors.reserve(s.slots().size());
            for (const Slot& slot : s.slots()) baseColors.push_back(slot.animColor);
            ApplyAnimation(*entry->mixingFrom->animation, entry->mixingFrom->AnimationTime(), 1, s);
            const std::vector<Bone> before = s.bones();
            std::vector<Color> colors;
            colors.reserve(s.slots().size());
            for (size_t i = 0; i < s.slots().size(); ++i) {
                colors.push_back(s.slots()[i].animColor);
                s.slots()[i].animColor = baseColors[i];
            }
            // Without this, bones the new animation does not key would keep the outgoing pose and
            // never fade. Attachments are not put back, so one set by the outgoing animation stays
            // unless the new one keys that slot.
            s.bones() = base;
            ApplyAnimation(*entry->animation, entry->AnimationTime(), 1, s);
            for (size_t i = 0; i < s.bones().size(); ++i) {
                Bone& b = s.bones()[i];
                const Bone& o = before[i];
                // At alpha 0.25, an outgoing x of 8 and a new x of 0 give 6.
                b.x = Lerp(o.x, b.x, alpha);
                b.y = Lerp(o.y, b.y, alpha);
                b.rotation = Lerp(o.rotation, b.rotation, alpha);
                b.scaleX = Lerp(o.scaleX, b.scaleX, alpha);
                b.scaleY = Lerp(o.scaleY, b.scaleY, alpha);
            }
            for (size_t i = 0; i < s.slots().size(); ++i) {
                Color& c = s.slots()[i].animColor;
                const Color& o = colors[i];
                // `c` refers to the slot itself and still holds the new colour while the right
                // side is worked out, so the blend is written back in place.
                c = {Lerp(o.r, c.r, alpha), Lerp(o.g, c.g, alpha), Lerp(o.b, c.b, alpha), Lerp(o.a, c.a, alpha)};
            }
        } else {
            ApplyAnimation(*entry->animation, entry->AnimationTime(), 1, skeleton);
        }
    }
}

#pragma once
// A keyframe animation player: named clips, each a set of tracks that move one property of the
// animator's object or of a descendant (found by a child path such as "Icon" or "Body/Arm") along
// keyframes, plus events at given times.
//
// Properties: local position x / y / z, local scale x / y / z (or all three together), local
// rotation z (degrees), alpha (a CanvasGroup's alpha, else a graphic's or sprite renderer's
// colour alpha), the active flag (values > 0.5 activate), an image's fill amount, and custom
// properties bound by name (`BindCustom`). Between keys a track moves linearly, holds (Step) or
// eases (Smooth: slow at both keys).
//
// Playing: `Play(name)` starts a clip from its beginning; the animator advances on game time
// (times `speed`) every frame. A looping clip wraps; any other stops on its last frame. Events
// fire as playback passes their time, in time order, through `onEvent` and the handlers bound by
// name (`SetEventHandler`) — the marker effects, for example, bind "HideEvent" to the end of their
// "Hide" clip. `onClipEnd` fires once when a non-looping clip reaches its end, and at every wrap
// of a looping one.
//
// Units: seconds; clip length is its last key or event unless set.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/ui_event.h"

class Transform;

enum class AnimProperty {
    PositionX, PositionY, PositionZ,
    ScaleX, ScaleY, ScaleZ, ScaleUniform,
    RotationZ,
    Alpha,
    Active,
    FillAmount,
    Custom,
};

struct AnimKey {
    enum class Interp { Linear, Step, Smooth };
    float time = 0;
    float value = 0;
    Interp interp = Interp::Linear;  // how the value moves from this key to the next
};

struct AnimTrack {
    std::string path;  // "" = the animator's own object
    AnimProperty property = AnimProperty::PositionX;
    std::string customName;  // for AnimProperty::Custom
    std::vector<AnimKey> keys;  // ascending time

    /// The value at `time` (clamped to the first and last keys).
    float Evaluate(float time) const;
};

struct AnimEvent {
    float time = 0;
    std::string name;
};

struct AnimClip {
    std::string name;
    bool loop = false;
    /// Seconds; 0: the time of the last key or event.
    float length = 0;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;

    float Duration() const;
};

class Animator : public Component {
public:
    /// Multiplies the passing of time (0 pauses).
    float speed = 1;
    /// Played when the animator becomes live, if set.
    std::string defaultClip;

    UIEvent<const std::string&> onEvent;
    UIEvent<const std::string&> onClipEnd;

    void AddClip(std::shared_ptr<const AnimClip> clip);
    void AddClip(AnimClip clip) { AddClip(std::make_shared<const AnimClip>(std::move(clip))); }
    bool HasClip(const std::string& name) const { return clips_.count(name) > 0; }
    /// Starts `name` at `normalizedTime` (0..1) of its length; an unknown name logs a warning
    /// and changes nothing.
    void Play(const std::string& name, float normalizedTime = 0);
    void Stop();
    bool isPlaying() const { return playing_; }
    const std::string& currentClip() const { return current_; }
    /// Seconds into the current clip.
    float time() const { return time_; }
    /// Applies the current clip at its current time without advancing (after changing it).
    void Sample();

    void SetEventHandler(const std::string& eventName, std::function<void()> handler);
    void BindCustom(const std::string& name, std::function<void(float)> setter);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(const AnimClip& clip, float t);
    void FireEvents(const AnimClip& clip, float from, float to, bool includeFrom);
    Transform* Resolve(const std::string& path);

    std::map<std::string, std::shared_ptr<const AnimClip>> clips_;
    std::map<std::string, std::function<void()>> eventHandlers_;
    std::map<std::string, std::function<void(float)>> custom_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    bool firedStart_ = false;
};

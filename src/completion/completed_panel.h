#pragma once
// The screen shown when the last region of a picture is painted. It celebrates (vibration, the
// level-passed sound), moves the album on to its next level, and shows the finished picture:
// the seven character pictures play their animated sketch with its music; every other picture
// is presented as a photo (the picture shrinks and tilts into a frame, beside the character's
// head, a random caption and a like count). Its buttons replay the picture, go on to the next
// level or return to the album list.
//
// `Show()` runs the whole celebration; the panel switcher calls it once per completed level,
// right after activating the panel. Building, enabling or disabling the panel changes nothing
// that is saved. The photo and animation objects are world objects (they stand in the picture's
// world): they are shown with the panel and hidden with it.
#include <string>
#include <vector>

#include "platform/core/vector2.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

class Button;
class GameObject;
class Image;
class ParticleBurst;
class Prefab;
class SpineController;
class Text;
class Transform;

class CompletedPanel final : public Component {
public:
    static inline CompletedPanel* instance = nullptr;

    Image* headImage = nullptr;
    Text* descText = nullptr;
    Text* likeNum = nullptr;
    GameObject* svgMask = nullptr;
    GameObject* offsetBg = nullptr;
    GameObject* photoFrame = nullptr;
    GameObject* whiteFlash = nullptr;
    GameObject* bottomRoot = nullptr;
    Button* homeButton = nullptr;
    Button* nextButton = nullptr;
    Button* resetButton = nullptr;
    SpineController* spineController = nullptr;
    /// The photo card and the caption row (photo mode only), and the world root of the photo
    /// objects.
    GameObject* photoCaption = nullptr;
    GameObject* worldRoot = nullptr;
    /// Confetti thrown up as the photo lands (photo mode).
    std::vector<ParticleBurst*> confetti;

    int completedLevel = 0;
    int completedAtlas = 0;
    int levelGameTime = 0;
    bool zarvoBgmPlaying = false;
    /// What the celebration chose (read by tests and the robot).
    bool showingSpine = false;

    /// The celebration: vibration, time, sound, progress, the animation or the photo, events.
    void Show();

    void OnClickResetButton();
    void OnClickHomeButton();
    /// Asynchronous: waits for the next level to load.
    Task<void> OnClickNextButton();

protected:
    void Awake() override { instance = this; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    void HideButtons();
    void ShowButtons(float waitTime);
    void CheckShowComplateAni();
    bool ShowSpineAni(const Prefab* prefab);
    void ShowPhotoAni();
    void InitUI();
    void PlaceFrame();
    void FrameCamera(Vector2 photoCentre, float width, float height, float radians);
    void PlayZarvoBgm();
    void StopZarvoBgm();
    void UploadEvent(const std::string& type);
};

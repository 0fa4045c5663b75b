#pragma once
// The overlay shown while a level is played: level title, speech bubble, guides, the row of
// colour buttons, the next-fill button of hand fill, the home, undo and debug buttons, the
// full-screen touch surface and the stroke-finished text effect. The objects it drives are
// set when the panel is built.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class GameObject;
class Sprite;
class GameStateDrawingFill;
class GameStateSelectColor;
class Text;
class TextEffect;
class TouchControl;

class GamingPanel final : public Component {
public:
    void SetLevelTitle(int level);
    void SetSvgTitle(int svg_id);
    void ResetBubble();
    void PlayTextEffect(bool perfect, Vector2 pos);
    void ShowTapGuide();
    void HideTapGuide();
    void ShowSlideGuide();
    void HideSlideGuide();
    void ShowColorSelectRoot(const std::vector<Color>& colors, GameStateSelectColor* state);
    void CheckShowColorSelectGuide();
    void HideColorSelectRoot();
    void OnClickColorButton(int buttonIndex);
    void StartFill(GameStateDrawingFill* state) { drawingFillState = state; }
    void ShowNextFillButton();
    void HideNextFillButton();
    void OnClickNextFillButton();
    void OnClickHomeButton();
    void OnClickRevokeButton();
    void OnClickDebugButton();

    /// Pieces of a bubble text: the marker "{0}" (the picture's thumbnail) stands alone.
    static std::vector<std::string> SplitBubbleText(const std::string& text);
    /// The pieces of bubble `bubbleId`: its text in the current language, split as above.
    static std::vector<std::string> GetBubbleDescList(int bubbleId);

    /// Where the bubble's head and thumbnail pictures come from ("Head/<people>",
    /// "Thumbnail/<svg id>"); the plain resource lookup unless the screens install their own.
    static inline std::function<std::shared_ptr<Sprite>(const std::string&)> loadSprite;
    /// Terms of the title lines ("{0}" the level number or the svg id).
    static constexpr int kLevelTitleTerm = 1030;
    static constexpr int kSvgTitleTerm = 1031;
    /// Widest a bubble's text pieces may be together, canvas units.
    float bubbleTextWidth = 640;

    /// The colour-blind aid on the candidate buttons and in the region (drawing/colour_aid.h),
    /// or gone when the switch is off; redone at once when the switch changes.
    void ShowColourSymbols();
    /// The bubble shown now (0 before the first level).
    int bubbleId() const { return shownBubble_ ? shownBubble_->bubble : 0; }

    bool IsColorSelectShowing() const;
    bool IsNextFillButtonShowing() const;

    TouchControl* touchControl = nullptr;
    GameObject* tapToStart = nullptr;
    GameObject* slideToStart = nullptr;
    Text* levelTitle = nullptr;
    GameObject* bubbleRoot = nullptr;
    GameObject* nextFillButton = nullptr;
    GameObject* selectColorRoot = nullptr;
    GameObject* selectColorGuideRoot = nullptr;
    TextEffect* textEffect = nullptr;
    GameObject* debugPanel = nullptr;
    std::vector<Color> buttonColors;
    GameStateSelectColor* selectColorState = nullptr;
    GameStateDrawingFill* drawingFillState = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    int shownAidVersion_ = -1;
    struct ShownBubble {
        int svgId = 0;
        int bubble = 0;
        std::string people;
    };
    void SetBubble();
    /// Puts the pieces of the shown bubble into the bubble root, in the current language.
    void ShowBubble();
    std::optional<ShownBubble> shownBubble_;
    int languageListener_ = 0;
    void SetTitle(int term, int value);
    void LayoutBubble();
};

#pragma once
// Builders for the house-style widgets (see ui_style.h for the numbers): every screen and panel
// of the game is made of these, so they look and answer alike.
//
//   UIKit::CreateLabel       text in the house fonts, fitted to its box (shrinks down to the
//                            smallest allowed size, wraps by the Unicode line-break rules)
//   UIKit::CreateButton      rounded button with a darker bottom edge and a label (primary:
//                            accent with white text; secondary: quiet with ink text)
//   UIKit::CreateIconButton  round icon button; its hit area is the whole placement (>= 132)
//                            while the visible disc may be smaller
//   UIKit::CreateSwitch      on/off switch (SYToggle)
//   UIKit::CreateProgressBar pill track with a filled image (fillAmount 0..1)
//   UIKit::CreateCard        rounded card with a soft shadow
//   UIKit::CreateModal       full-screen scrim that swallows touches, a centred card (shrunk
//                            to the safe area on short canvases), a title and a close button,
//                            with the panel transition
//   UIKit::Icon              an icon picture from assets/Sprites/ui/NAME.svg (white, tinted by
//                            the image colour): home, undo, settings, skip, close, debug, check,
//                            music, sound, vibrate, play, language
//
// Buttons are SYButtons (press scale, click feedback through UIFeedback); the game installs the
// click sound once at start-up. Placements are UIBuilder's (canvas units, anchors, pivot).
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_types.h"
#include "platform/uikit/ui_style.h"

class Font;
class Image;
class PanelTransition;
class RectTransform;
class RoundedRect;
class Sprite;
class SYButton;
class SYToggle;
class Text;
class Transform;

enum class ButtonKind { Primary, Secondary, Success };

struct ModalParts {
    RectTransform* root = nullptr;  // the full-screen scrim
    RectTransform* card = nullptr;  // where the panel's own content goes
    Text* title = nullptr;
    SYButton* close = nullptr;
    PanelTransition* transition = nullptr;
};

class UIKit final {
public:
    /// The house fonts: a rounded Latin face with a matching CJK face as fallback.
    static std::shared_ptr<Font> BodyFont();
    static std::shared_ptr<Font> BoldFont();

    static Text* CreateLabel(const std::string& name, Transform* parent, const std::string& text, float size,
                             const UIPlacement& place, Color color = UIStyle::kInk, bool bold = false,
                             TextAnchor alignment = TextAnchor::MiddleCenter);
    static SYButton* CreateButton(const std::string& name, Transform* parent, const UIPlacement& place,
                                  const std::string& label, ButtonKind kind = ButtonKind::Primary);
    /// `disc` is the visible diameter (at most the placement's size).
    static SYButton* CreateIconButton(const std::string& name, Transform* parent, const UIPlacement& place,
                                      const std::string& icon, float disc = 120, Color discColor = UIStyle::kCard,
                                      Color iconColor = UIStyle::kInk);
    static SYToggle* CreateSwitch(const std::string& name, Transform* parent, const UIPlacement& place, bool isOn);
    /// Returns the fill image (its parent is the track).
    static Image* CreateProgressBar(const std::string& name, Transform* parent, const UIPlacement& place,
                                    Color fill = UIStyle::kAccent, Color track = UIStyle::kTrack);
    static RoundedRect* CreateCard(const std::string& name, Transform* parent, const UIPlacement& place,
                                   Color color = UIStyle::kCard);
    static RoundedRect* CreateRounded(const std::string& name, Transform* parent, const UIPlacement& place,
                                      Color color, float radius = UIStyle::kRadius);
    /// A modal panel: `cardSize` in canvas units, centred; with a close button when `closable`.
    static ModalParts CreateModal(const std::string& name, Transform* parent, Vector2 cardSize,
                                  const std::string& title, bool closable = true);
    /// An icon image (not a raycast target), preserving its aspect.
    static Image* CreateIcon(const std::string& name, Transform* parent, const UIPlacement& place,
                             const std::string& icon, Color color = UIStyle::kInk);

    /// The icon sprite (cached); null, with a logged error, when the file is missing or broken.
    static std::shared_ptr<Sprite> Icon(const std::string& icon);
    /// A pill (or any rounded rectangle) as a mesh sprite of `size` canvas units, for filled
    /// images whose fill must keep round ends.
    static std::shared_ptr<Sprite> RoundedSprite(Vector2 size, float radius);
};

#pragma once
// The look of the gaming panel, in the house style, and where it leaves room for the picture:
//
//   top     home (left), level title, undo (right); below them the debug button (Debug runs
//           only, left) and the skip button (right); then the speech bubble: the character's
//           head, the text pieces and the picture's thumbnail in one rounded card
//   bottom  the colour row (three buttons, two more above for longer lists), the next-fill
//           button, the tap and paint guides
//
// The picture is framed in the band between the two (kReservedTop / kReservedBottom canvas
// units from the screen's edges), whatever the screen's shape.
class GamingPanel;
class GameObject;
class Transform;

namespace GamingPanelLayout {
inline constexpr float kReservedTop = 640;
inline constexpr float kReservedBottom = 360;
}  // namespace GamingPanelLayout

/// The gaming panel under `canvas` (inactive), with its bubble templates registered.
GamingPanel* BuildGamingPanel(Transform* canvas, bool debugRun);
/// The templates of the bubble's pooled pieces.
GameObject* BuildBubbleText(Transform* parent);
GameObject* BuildBubbleImage(Transform* parent);

#pragma once
// The services' screens, each a template by path built from the house-style kit:
//   "Panels/GoodPanel"      five stars, a rate button and close (the rating prompt)
//   "Panels/PraisePanel"    stars under "Bg/StarNode" and "Bg/NotNow"
//   "Panels/FeedBackPanel"  the feedback form
//   "Prefabs/MatrixPanel"   the cross-promotion panel: "BG/Close", a scrolling row of apps at
//                           "ScrollView/Viewport/Content"
//   "Prefabs/MatrixItem"    one promoted app: a button with its icon at "mask/icon"
//   "Panels/SDKDebugPanel"  the SDK test screen (debug builds)
#include "platform/ui/ui_builder.h"

class GameObject;
class SYButton;
class Transform;

namespace ServiceScreens {
inline constexpr const char* kGoodPanel = "Panels/GoodPanel";
inline constexpr const char* kPraisePanel = "Panels/PraisePanel";
inline constexpr const char* kFeedBackPanel = "Panels/FeedBackPanel";
inline constexpr const char* kMatrixPanel = "Prefabs/MatrixPanel";
inline constexpr const char* kMatrixItem = "Prefabs/MatrixItem";
inline constexpr const char* kSdkDebugPanel = "Panels/SDKDebugPanel";

/// Registers every template above.
void RegisterTemplates();
/// The "more games" button: a round icon button with a MatrixOpenBtn.
SYButton* CreateMatrixOpenButton(Transform* parent, const UIPlacement& place);

// The builders, one per template (registered by RegisterTemplates).
GameObject* BuildGoodPanel(Transform* parent);
GameObject* BuildPraisePanel(Transform* parent);
GameObject* BuildFeedBackPanel(Transform* parent);
GameObject* BuildMatrixPanel(Transform* parent);
GameObject* BuildMatrixItem(Transform* parent);
GameObject* BuildSdkDebugPanel(Transform* parent);
}  // namespace ServiceScreens

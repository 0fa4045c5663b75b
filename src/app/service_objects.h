#pragma once
// The services that live for the whole process, created by the boot scene after the game's own
// persistent components: the online configuration (builds its address and fetches once),
// install attribution and the cross-promotion list, in that order. Each is kept across scene
// loads. The cross-promotion panel opens under the game scene's "UICanvas".
inline constexpr const char* kServicePanelParent = "UICanvas";

void CreateServiceObjects();

/// Adds the services' screens (rating, praise, feedback, more games, SDK test) to the screen
/// gallery, each opened over the album list and closed again when the gallery moves on.
void RegisterServiceScreensInGallery();

#pragma once
// Plain versions of the two menu panels of the game scene, enough to play from album to album:
// the end-of-level panel (again, next, return) and the album list (one button per album in the
// display order). They are built in code under the UI canvas.
class GameObject;
class Transform;

GameObject* BuildLevelEndPanel(Transform* canvas);
GameObject* BuildAlbumListPanel(Transform* canvas);

/// The albums of the list, top to bottom.
inline constexpr int kAlbumDisplayOrder[] = {5, 10, 7, 1, 3, 4, 8, 2, 6};

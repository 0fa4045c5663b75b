#pragma once
// A plain album list (one button per album in the display order), enough to play from album to
// album, built in code under the UI canvas.
class GameObject;
class Transform;

GameObject* BuildAlbumListPanel(Transform* canvas);

/// The albums of the list, top to bottom.
inline constexpr int kAlbumDisplayOrder[] = {5, 10, 7, 1, 3, 4, 8, 2, 6};

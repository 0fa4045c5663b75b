#pragma once
// A plain end-of-level panel (again, next, return), enough to play from level to level; built
// in code under the UI canvas.
class GameObject;
class Transform;

GameObject* BuildLevelEndPanel(Transform* canvas);

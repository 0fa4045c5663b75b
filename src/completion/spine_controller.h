#pragma once
// Holds the completion animation that is on screen: an instance of a sketch template, made a
// child of this object (a world object at the origin, so the sketch's characters stand in
// world units) and destroyed when a button of the completed panel leaves the screen.
#include "platform/engine/component.h"

class GameObject;
class Prefab;

class SpineController final : public Component {
public:
    /// Instantiates `prefab` under this object at local position 0 and scale 1. Returns false
    /// (nothing shown) when the template builds nothing.
    bool ShowSpine(const Prefab* prefab);
    /// Destroys the animation shown, if any.
    void HideSpine();

    GameObject* spineRoot = nullptr;
};

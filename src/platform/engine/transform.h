#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the ordered list of
// its children (their order is the drawing order among siblings and the UI's top-to-bottom
// order: later siblings draw on top).
//
// Units: world units (a camera of orthographic size s shows 2s world units vertically).
// Rotation: Euler angles in degrees; only z turns things in this 2D engine (x and y are
// stored and returned, for callers that keep them). Positive z turns counter-clockwise.
// World z is the sum of the local z values (depth only, not scaled).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/vector3.h"
#include "platform/engine/component.h"

class Transform final : public Component {
public:
    Transform() = default;
    // Out of line: destroying the owned children needs the complete GameObject.
    ~Transform() override;
    // Local frame.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    // World frame.
    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 worldEuler);
    Vector3 lossyScale() const;

    /// Maps local points (x, y) to world points; z is not part of the 2D matrix.
    Affine2D localToWorldMatrix() const;
    Affine2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Moves this object under `newParent` (nullptr: a root of its scene) at the last place.
    /// With `worldPositionStays` the world position, rotation and scale are kept (as far as a
    /// 2D affine allows); otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    /// Finds a descendant by a path of child names separated by '/', e.g. "BG/Close".
    Transform* Find(std::string_view path) const;
    void DetachChildren();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    // Siblings live in a vector owned by the parent or the scene: `Slots` finds it.
    std::vector<std::unique_ptr<GameObject>>& Slots() const;

    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};

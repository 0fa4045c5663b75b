/*
 * Derives world values from local ones by walking up the parent chain on each call; nothing is
 * cached, so a changed local value shows at once in all descendants. The x and y coordinates go
 * through 2D matrices, while z, angles and scales are combined separately. Ordering and
 * reparenting move the owning pointer of a GameObject within or between the lists that Slots
 * selects, so an object sits in one list at a time.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace {
// Takes just the z angle, in radians, and the x and y parts of position and scale.
Affine2D LocalMatrix(Vector3 p, Vector3 euler, Vector3 s) {
    return Affine2D::TRS({p.x, p.y}, euler.z * Mathf::Deg2Rad, {s.x, s.y});
}
}  // namespace

Affine2D Transform::localToWorldMatrix() const {
    Affine2D local = LocalMatrix(localPosition_, localEuler_, localScale_);
    // The parent's matrix stands on the left, so a point passes through the local transform first
    // and then outwards to the root.
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// The local position is expressed in the parent's frame, so the parent's matrix applies, not this
// object's own.
Vector3 Transform::position() const {
    Vector2 p = parent_ ? parent_->localToWorldMatrix().MultiplyPoint({localPosition_.x, localPosition_.y})
                        : Vector2{localPosition_.x, localPosition_.y};
    float z = localPosition_.z;
    for (Transform* t = parent_; t; t = t->parent_) z += t->localPosition_.z;
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vector3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    Vector2 p = parent_->localToWorldMatrix().Inverse().MultiplyPoint({world.x, world.y});
    float parentZ = parent_->position().z;
    localPosition_ = {p.x, p.y, world.z - parentZ};
}

// Sums the angles without wrapping them: 200 under a parent at 200 gives 400.
Vector3 Transform::eulerAngles() const {
    Vector3 e = localEuler_;
    for (Transform* t = parent_; t; t = t->parent_) e = e + t->localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vector3 world) {
    Vector3 parentEuler = parent_ ? parent_->eulerAngles() : Vector3{};
    localEuler_ = world - parentEuler;
}

// Multiplies the scales axis by axis; rotations between the levels do not enter the result.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p = localToWorldMatrix().MultiplyPoint({local.x, local.y});
    return {p.x, p.y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector2 p = worldToLocalMatrix().MultiplyPoint({world.x, world.y});
    return {p.x, p.y, world.z - position().z};
}

Transform::~Transform() = default;

// Reads scene_ for roots alone, since SetParent clears it on objects that become children.
std::vector<std::unique_ptr<GameObject>>& Transform::Slots() const {
    if (parent_) return parent_->children_;
    return gameObject()->scene_->roots_;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    auto& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].get() == gameObject()) return int(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& slots = Slots();
    int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, int(slots.size()) - 1);
    if (index == from) return;
    // Ownership is taken out first, because erasing the slot would otherwise destroy the object.
    auto owned = std::move(slots[size_t(from)]);
    slots.erase(slots.begin() + from);
    // The index counts in the shortened list, so it is the final place: moving A to 2 in A, B, C,
    // D leaves B, C, D and then gives B, C, A, D.
    slots.insert(slots.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    auto& slots = Slots();
    if (!slots.empty() && slots.back().get() == gameObject()) return;  // the common per-frame case
    SetSiblingIndex(int(slots.size()) - 1);
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// An empty path returns this transform. Among children of the same name the first one wins, with
// no return to the others: if just the second "BG" holds "Close", "BG/Close" gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : current->children_)
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // World values depend on parent_, so they are read before the link changes.
    Vector3 worldPos = position();
    Vector3 worldEuler = eulerAngles();
    Vector3 worldScale = lossyScale();
    Scene* scene = gameObject()->scene();

    // Slots chooses the list by parent_, so the old list must be fetched before parent_ is
    // reassigned.
    auto& from = Slots();
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == gameObject(); });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    parent_ = newParent;
    if (newParent) {
        owned->scene_ = nullptr;
        newParent->children_.push_back(std::move(owned));
    } else {
        owned->scene_ = scene;
        scene->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // Runs with the new parent in place, so the world values are converted into its frame.
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // A parent scale of nearly zero cannot be divided out, so the world scale is then used as
        // it is; otherwise 4 under a parent of 2 becomes 2.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // The new parent may differ in active state, so this comes last, when the links are final.
    gameObject()->RefreshLiveState();
}

// Each SetParent call removes the last child from children_, which ends the loop. Children A, B
// therefore join the scene's roots as B, A.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->transform()->SetParent(nullptr, true);
}

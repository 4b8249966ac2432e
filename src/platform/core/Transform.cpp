/*
 * Stores each transform's pose local to its parent and works out world values on request by
 * walking up the parent chain. World setters go the other way, turning the value into the parent's
 * space before storing it. Changes to the local values or the parent bump version_, which
 * chainVersion mixes over the whole chain. A link is held on both sides, in parent_ and in the
 * parent's children_, and SetParent changes the two together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
// Divides axis by axis; a scale nearer zero than 1e-9 gives 0 instead of infinity or NaN, so a
// flattened axis loses its coordinate.
Vector3 SafeDiv(const Vector3& a, const Vector3& s) {
    auto d = [](float x, float y) { return std::fabs(y) < 1e-9f ? 0.0f : x / y; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}
}  // namespace

// Scales, rotates, then offsets, and hands the result up to the parent. At position x 1 with scale
// 2 and no rotation, local x 3 becomes 7.
Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost ancestor first: x 7 becomes (7 - 1) / 2 = 3.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDiv(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    ++version_;
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    ++version_;
}

// Only good for comparing with an earlier value in the same run, since addresses are mixed in.
std::uint64_t Transform::chainVersion() const {
    // Each link's identity and version mixed in, so a move to another parent changes it too.
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (const Transform* t = this; t; t = t->parent_) {
        h ^= reinterpret_cast<std::uintptr_t>(t) + t->version_ * 0xff51afd7ed558ccdull + (h << 6) + (h >> 2);
        h *= 0xc4ceb9fe1a85ec53ull;
    }
    return h;
}

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate under a
// rotated parent with uneven scale.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(const Vector3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : rotation() * d));
}

// A world turn multiplies from the left of the world rotation, a local one from the right of the
// local rotation.
void Transform::Rotate(const Vector3& e, bool worldSpace) {
    Quaternion q = Quaternion::Euler(e);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        localRotation_ = (localRotation_ * q).normalized(), ++version_;
}

void Transform::LookAt(const Vector3& p, const Vector3& up) {
    Vector3 d = p - position();
    // A point within about a millionth of a unit gives no usable direction, so the rotation stays.
    if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* np, bool stays) {
    if (np == parent_) return;
    // Starting at np itself also catches a transform made its own parent. A loop in the chain
    // would keep every walk up the parents from ending.
    for (Transform* t = np; t; t = t->parent_)
        if (t == this) {
            Debug::LogError("Transform.SetParent: '" + owner_->name() +
                            "' cannot become a child of its own descendant");
            return;
        }
    // Read before the link changes, because these go through the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = np;
    ++version_;
    if (np) np->children_.push_back(this);
    // Otherwise the local values stay and the object may jump in the world. World scale 2 under a
    // parent of scale 4 becomes local 0.5.
    if (stays) {
        SetPosition(wp);
        SetRotation(wr);
        localScale_ = parent_ ? SafeDiv(ws, parent_->lossyScale()) : ws;
    }
    // Without a parent nothing above can switch the object off, so it counts as active above.
    owner_->PropagateActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
    if (np && np->owner_->scene() != owner_->scene()) owner_->MoveToScene(np->owner_->scene());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform.GetChild: index " + std::to_string(index) + " out of range on '" + owner_->name() +
                        "'");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// For "a/b/c" the head is "a" and the rest "b/c". The first child named "a" decides the result;
// later ones of that name are not tried.
Transform* Transform::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (Transform* c : children_)
        if (c->owner_->name() == head) return rest.empty() ? c : c->Find(rest);
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// The pose does not depend on sibling order, so version_ stays as it is.
void Transform::SetAsLastSibling() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
}

}  // namespace engine

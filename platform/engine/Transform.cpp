/*
 * Keeps the parent and child links of scene objects and converts between local and world
 * placement. Local values alone are stored: World composes them through the parents on each call,
 * and the world setters invert the parent's placement to get local values back. SetParent relinks
 * an object and lets EngineState update the roots and the activity.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cstdio>

#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"

namespace eng {
namespace {

// Undoes a per-component scale. A zero scale gives 0 instead of infinity or NaN, so {6,5,1} by
// {2,0,1} gives {3,0,1} and the value on that axis is lost.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}

}  // namespace

Transform::Placement Transform::World() const {
  if (!parent_) return {localPosition_, localRotation_, localScale_};
  const Placement up = parent_->World();
  // The local position is scaled, rotated, then moved: under an unrotated parent at (10,0,0) with
  // scale 2, local (1,0,0) lands at (12,0,0).
  return {up.position + up.rotation * Vector3::Scale(up.scale, localPosition_), up.rotation * localRotation_,
          Vector3::Scale(up.scale, localScale_)};
}

Vector3 Transform::position() const { return World().position; }

void Transform::SetPosition(Vector3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  const Placement up = parent_->World();
  // Reverses the steps of World in opposite order: subtract, unrotate, unscale.
  localPosition_ = SafeDivide(up.rotation.Inverse() * (world - up.position), up.scale);
}

Quaternion Transform::rotation() const { return World().rotation; }

void Transform::SetRotation(Quaternion world) {
  localRotation_ = parent_ ? parent_->World().rotation.Inverse() * world : world;
}

Vector3 Transform::lossyScale() const { return World().scale; }

void Transform::Rotate(Vector3 eulerDegrees) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDegrees); }

Ref<Transform> Transform::parent() const {
  // The out-of-sight holder of objects being built is nobody's business.
  if (parent_ && parent_ == EngineState::Get().Staging()) return {};
  return Ref<Transform>(parent_);
}

void Transform::SetParent(Ref<Transform> newParentRef, bool worldPositionStays) {
  Transform* newParent = newParentRef.get();
  if (newParent == parent_) return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
  // cycle would make World recurse without end.
  for (Transform* t = newParent; t; t = t->parent_) {
    if (t == this) {
      Debug::LogError("cannot parent '" + name() + "' under its own descendant '" + newParent->name() + "'");
      return;
    }
  }
  // Taken before the links change, because World reads parent_.
  const Placement world = worldPositionStays ? World() : Placement{};
  EngineState& engine = EngineState::Get();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    engine.RemoveFromRoots(*go_);
  }
  // Set before PlaceAtRoot, which may put the object under the staging holder and so change
  // parent_ again.
  parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(this);
  else
    engine.PlaceAtRoot(*go_);
  // parent_, not newParent: while a scene builds, a parentless object waits under the staging.
  if (worldPositionStays && parent_) {
    const Placement up = parent_->World();
    const Quaternion undo = up.rotation.Inverse();
    localPosition_ = SafeDivide(undo * (world.position - up.position), up.scale);
    localRotation_ = undo * world.rotation;
    localScale_ = SafeDivide(world.scale, up.scale);
  } else if (worldPositionStays) {
    localPosition_ = world.position;
    localRotation_ = world.rotation;
    localScale_ = world.scale;
  }
  engine.RefreshActivity(*go_);
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return {};
  return Ref<Transform>(children_[static_cast<size_t>(index)]);
}

Ref<Transform> Transform::root() const {
  const Transform* t = this;
  Transform* staging = EngineState::Get().Staging();
  while (t->parent_ && t->parent_ != staging) t = t->parent_;
  return Ref<Transform>(const_cast<Transform*>(t));
}

// A transform counts as a child of itself, and a null ancestor gives false.
bool Transform::IsChildOf(Ref<Transform> ancestor) const {
  const Transform* a = ancestor.get();
  for (const Transform* t = this; t; t = t->parent_)
    if (t == a) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Goes down one name per pass into the first child that matches, without backtracking: if two
// children are called "a", "a/b" is looked for under the first alone. An empty path gives null,
// and "a/" finds the same object as "a".
Ref<Transform> Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : t->children_)
      if (c->go_->name() == part) {
        next = c;
        break;
      }
    if (!next) return {};
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  if (t == this) return {};
  return Ref<Transform>(const_cast<Transform*>(t));
}

void Transform::DescribeState(std::string& out) const {
  char buf[160];
  std::snprintf(buf, sizeof buf, " pos=(%g,%g,%g) scale=(%g,%g,%g)", localPosition_.x, localPosition_.y,
                localPosition_.z, localScale_.x, localScale_.y, localScale_.z);
  out += buf;
  const float angle = localRotation_.zAngle();
  if (angle != 0.0f) {
    std::snprintf(buf, sizeof buf, " rotZ=%g", angle);
    out += buf;
  }
}

}  // namespace eng

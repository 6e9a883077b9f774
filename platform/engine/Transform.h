#pragma once
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace eng {

// Placement in the hierarchy: parent, ordered children, local position, rotation and scale.
class Transform final : public Component {
 public:
  Transform() = default;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  // World space, composed through the parents.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 lossyScale() const;
  // Turns by euler angles (degrees) in local space.
  void Rotate(Vector3 eulerDegrees);

  Ref<Transform> parent() const;
  // Moves this object under parent (null: to the scene root), keeping its world placement
  // unless told otherwise. Fires OnEnable / OnDisable when that changes the object's activity.
  // A parent inside this object's own tree is refused (error log).
  void SetParent(Ref<Transform> parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Ref<Transform> GetChild(int index) const;
  Ref<Transform> root() const;
  bool IsChildOf(Ref<Transform> ancestor) const;
  int GetSiblingIndex() const;

  // A descendant by name path ("a/b"), inactive ones included; null when absent.
  Ref<Transform> Find(std::string_view path) const;

  void DescribeState(std::string& out) const override;

 private:
  friend class EngineState;
  friend class GameObject;

  struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // World position, rotation and scale in one walk up the parents.
  Placement World() const;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace eng

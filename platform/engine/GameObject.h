#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentCast.h"
#include "engine/MsgArg.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace eng {

class Transform;
class PrefabAsset;

// A scene object: a name, a tag, an active flag, a transform and components, all owned by
// the engine. New objects start active at the root of the scene.
class GameObject final : public Object {
  struct Key {};

 public:
  static Ref<GameObject> Create(std::string name = "New Game Object");
  GameObject(Key, std::string name);
  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating an object that is already active does nothing.
  void SetActive(bool active);

  Ref<Transform> transform() const;

  template <class T, class... A>
  Ref<T> AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return Ref<T>(raw);
  }

  template <class T>
  Ref<T> GetComponent() const {
    return Ref<T>(FirstComponent<T>(*this));
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    AppendComponents(*this, out);
    return out;
  }
  // This object and its descendants in hierarchy (pre-)order.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(
        includeInactive,
        [](const GameObject& go, void* context) {
          T*& first = *static_cast<T**>(context);
          first = FirstComponent<T>(go);
          return first == nullptr;
        },
        &found);
    return Ref<T>(found);
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    Walk(
        includeInactive,
        [](const GameObject& go, void* context) {
          AppendComponents(go, *static_cast<std::vector<Ref<T>>*>(context));
          return true;
        },
        &out);
    return out;
  }
  std::vector<Ref<Component>> components() const;

  // Calls the named method on every component of this object that has it, at once.
  // A method without parameters ignores the argument. Without any receiver, RequireReceiver
  // logs an error; a message to an inactive object is not delivered (warning).
  void SendMessage(std::string_view method, MsgArg arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // Active objects only. A name finds any object so named; "a/b" walks from a root named a
  // (a leading '/' insists on a root).
  static Ref<GameObject> Find(std::string_view nameOrPath);
  static Ref<GameObject> FindWithTag(std::string_view tag);
  static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class EngineState;
  friend class Object;
  friend class Transform;
  friend class PrefabAsset;

  template <class T>
  static T* FirstComponent(const GameObject& go) {
    for (const auto& c : go.components_)
      if (T* p = ComponentCast<T>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  static void AppendComponents(const GameObject& go, std::vector<Ref<T>>& out) {
    for (const auto& c : go.components_)
      if (T* p = ComponentCast<T>(c.get())) out.emplace_back(p);
  }

  void Attach(std::shared_ptr<Component> c);
  // This object first, then its descendants; inactive branches are skipped unless asked for.
  std::vector<GameObject*> Subtree(bool includeInactive) const;
  // The same order without a list: visit(object, context) for each, until it answers false
  // (then Walk does too). The visit must not change the hierarchy.
  using Visit = bool (*)(const GameObject&, void*);
  bool Walk(bool includeInactive, Visit visit, void* context) const;

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  std::vector<std::shared_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  size_t registryIndex_ = 0;
  // The prefab this object was built from and its path below the prefab's root.
  std::shared_ptr<const PrefabAsset> source_;
  std::string sourcePath_;
};

template <class T>
Ref<T> Component::GetComponent() const {
  return go_->GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
  return go_->GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return go_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return go_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace eng

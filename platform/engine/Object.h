#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

namespace eng {

class Asset;
class Component;
class GameObject;
class EngineState;
template <class T>
T* ComponentCast(Component* c);

// Base of everything that lives in a scene (game objects and their components).
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  virtual const std::string& name() const = 0;
  uint64_t GetInstanceID() const { return id_; }
  // Destroyed, or due for teardown at the end of this frame: animation steppers end such an
  // object's clips and tweens without a completion.
  bool destroyPending() const { return markedForDestroy_ || tornDown_; }

  // Marks the object (or component) for teardown at the end of this frame, or after
  // delaySeconds of scaled time. It stays readable until then. Asking twice keeps the earliest.
  static void Destroy(Ref<Object> obj, float delaySeconds = 0.0f);
  // Keeps the object's tree alive across scene loads (it must be a root when the scene changes).
  static void DontDestroyOnLoad(Ref<GameObject> go);

  // Builds a new instance of a prefab (see Prefabs) or of a live object built from one. The
  // instance is named "<name>(Clone)"; Awake and OnEnable run before this returns.
  // Null with an error log for anything else.
  static Ref<GameObject> Instantiate(const std::shared_ptr<Asset>& original);
  static Ref<GameObject> Instantiate(const std::shared_ptr<Asset>& original, Vector3 position, Quaternion rotation);
  static Ref<GameObject> Instantiate(Ref<GameObject> original);

  // The first component of type T on an active object, searching the roots in order.
  template <class T>
  static Ref<T> FindObjectOfType() {
    return FindComponentOfType([](Component* c) { return ComponentCast<T>(c) != nullptr; }).template As<T>();
  }
  // Every component of type T on an active object, roots in order, each tree in hierarchy order.
  template <class T>
  static std::vector<Ref<T>> FindObjectsOfType() {
    std::vector<Ref<T>> found;
    for (const auto& c : FindComponentsOfType([](Component* c) { return ComponentCast<T>(c) != nullptr; }))
      found.push_back(c.template As<T>());
    return found;
  }

 protected:
  Object();

 private:
  friend class EngineState;
  friend class GameObject;
  static Ref<Component> FindComponentOfType(bool (*matches)(Component*));
  static std::vector<Ref<Component>> FindComponentsOfType(bool (*matches)(Component*));

  uint64_t id_;
  bool markedForDestroy_ = false;  // teardown at the end of this frame
  bool tornDown_ = false;          // gone; freed once the engine's lists let go
};

}  // namespace eng

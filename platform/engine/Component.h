#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/MsgArg.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace eng {

class GameObject;
class Transform;
class MonoBehaviour;
class MessageTableBase;

// A part of a game object. Game code reaches the object, its transform and its siblings.
class Component : public Object {
 public:
  ~Component() override;

  const std::string& name() const override;
  Ref<GameObject> gameObject() const;
  Ref<Transform> transform() const;
  const std::string& tag() const;

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;

  void SendMessage(std::string_view method, MsgArg arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // Methods reachable by name; null for classes without any.
  virtual const MessageTableBase* messageTable() const { return nullptr; }
  // Appends key state for the hierarchy dump (" text=...", " alpha=...").
  virtual void DescribeState(std::string& out) const;
  // The class name, for logs and dumps.
  std::string typeName() const;

 protected:
  Component();

 private:
  friend class EngineState;
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  friend class MonoBehaviour;

  GameObject* go_ = nullptr;
  MonoBehaviour* mono_ = nullptr;  // this, when the component has callbacks
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledFired_ = false;  // OnEnable ran and OnDisable has not yet
  bool hooksRun_ = false;      // enabledFired_ and not marked for destroy: the frame calls its hooks
  bool started_ = false;
  bool startQueued_ = false;  // in the engine's start list
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
  int executionOrder_ = 0;
};

}  // namespace eng

#include "engine/GameObject.h"

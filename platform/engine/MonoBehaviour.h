#pragma once
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Coroutine.h"
#include "engine/CoroutineHandle.h"
#include "engine/MsgArg.h"

namespace eng {

// A game script. The engine calls its hooks: Awake once and OnEnable when its object first
// becomes active, Start once before its first Update, Update and LateUpdate every frame
// while it is enabled on an active object, OnDisable when it stops being so, OnDestroy at
// teardown, OnApplicationQuit when the application quits.
class MonoBehaviour : public Behaviour {
 public:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // Whether the class overrides Update / LateUpdate: the frame loop calls only those.
  bool usesUpdate() const { return hasUpdate_; }
  bool usesLateUpdate() const { return hasLateUpdate_; }

  // Runs the coroutine at once up to its first wait; it then lives on this component and
  // ends with it or when its object is deactivated. Refused (error log) on an inactive object.
  CoroutineHandle StartCoroutine(Coroutine routine);
  // Starts a coroutine registered by name in the class's message table.
  CoroutineHandle StartCoroutine(std::string_view name, MsgArg arg = {});
  void StopCoroutine(std::string_view name);
  void StopCoroutine(const CoroutineHandle& handle);
  void StopAllCoroutines();

 protected:
  MonoBehaviour();
  // Lets the frame loop skip hooks the class does not override (set by Script<>).
  void SetHookUse(bool update, bool lateUpdate, int executionOrder);
};

}  // namespace eng

#pragma once
// Internal to the engine library: the scene registry, the lifecycle lists, the coroutine
// scheduler and the frame loop's phases. Game code uses the public classes instead.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/CoroutineHandle.h"
#include "engine/Ref.h"

namespace eng {

class AsyncOperation;
class AudioSource;
class Component;
class GameObject;
class MonoBehaviour;
class Object;
class Transform;

class EngineState {
 public:
  static EngineState& Get();

  // Runs one engine callback; an exception is logged and ends only that call.
  template <class F>
  static void Guard(const char* what, const Component* c, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      Report(what, c, e.what());
    } catch (...) {
      Report(what, c, "unknown exception");
    }
  }
  static void Report(const char* what, const Component* c, const char* message);

  uint64_t NextId() { return nextId_++; }

  // Objects.
  void Register(const std::shared_ptr<GameObject>& go);
  // Puts a parentless object at the scene root (or, while a scene builds, out of sight).
  void PlaceAtRoot(GameObject& go);
  void RemoveFromRoots(GameObject& go);
  const std::vector<GameObject*>& roots() const { return roots_; }
  Transform* Staging();

  // Lifecycle.
  void OnAttached(Component& c);
  void Reconcile(Component& c);
  // Recomputes activity below (and including) go and fires what changed.
  void RefreshActivity(GameObject& go);

  // Destruction.
  void MarkForDestroy(Object& o);
  void ScheduleDestroy(Object& o, float due);
  // Tears down at once without callbacks an object that was never woken (a failed build).
  void Discard(GameObject& go);

  // Coroutines.
  CoroutineHandle StartCoroutine(MonoBehaviour& host, Coroutine routine, std::string name);
  CoroutineHandle StartSubCoroutine(void* parentRecord, Coroutine routine);
  void StopCoroutines(const MonoBehaviour& host, const std::string* name, const CoroutineHandle::State* which);

  // Audio sources that are playing get their timers advanced each frame.
  void TrackAudio(AudioSource& source);

  // Scenes and quitting.
  void RequestLevel(const std::string& name);
  std::shared_ptr<AsyncOperation> RequestLevelAsync(const std::string& name);
  bool LoadSceneNow(const std::string& name);
  const std::string& loadedLevel() const { return loadedLevel_; }
  int asyncLoadFrames = 1;
  void RequestQuit();
  bool quitting() const { return quitting_; }

  void Step(float realDt);
  bool inFrame() const { return inFrame_; }

  // Frees everything without callbacks and forgets all state.
  void Reset();

 private:
  struct CoroutineRecord {
    Coroutine::Handle handle;
    MonoBehaviour* host = nullptr;
    std::string name;
    std::shared_ptr<CoroutineHandle::State> state;
    bool running = false;
    bool killRequested = false;
    bool dead = false;
  };
  struct DelayedDestroy {
    float due;
    Ref<Object> target;
  };
  struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    std::string scene;
    int requestFrame;
    int framesLeft;
    uint64_t sequence;
  };

  static bool OrderLess(const MonoBehaviour* a, const MonoBehaviour* b);
  // Set the flags that the frame's hook calls read as one.
  static void SetEnabledFired(Component& c, bool fired);
  static void MarkComponent(Component& c);
  // Not started, enabled on an active object, and staying.
  static bool CanStart(const MonoBehaviour& m);
  // Puts a script that can start into the start list at its place.
  void QueueStart(MonoBehaviour& m);
  // After the start pass: drops what started or can no longer start, and puts what the pass
  // woke and did not start at its place.
  void TidyStarts();
  // Active in the hierarchy by its parent and its own flag.
  bool ShouldBeActive(const GameObject& go) const;
  void RegisterAwoken(MonoBehaviour& m);
  // Merges the scripts the start pass started into an update list, in order.
  static void MergeStarted(std::vector<MonoBehaviour*>& list, std::vector<MonoBehaviour*>& started);
  void RunStarts();
  void RunCoroutines();
  void RunTimers();
  void EndFrame();
  bool IsReady(const Coroutine::Wait& wait) const;
  void Resume(CoroutineRecord& r);
  void Finish(CoroutineRecord& r);
  void Kill(CoroutineRecord& r);
  void KillCoroutinesOf(const MonoBehaviour& host);
  void TearDownObject(GameObject& go, bool callbacks);
  void TearDownComponent(Component& c);
  void FlushDestroyed();
  void ReleaseGraveyard();
  void SwitchScene(const std::string& name);
  void QuitNow();

  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::shared_ptr<GameObject> staging_;
  bool buildingScene_ = false;
  std::vector<GameObject*> sceneStaged_;

  // Kept between refreshes of activity, to spare a list for each: the walk's stack, and the
  // objects whose activity changed, for every refresh still running.
  std::vector<GameObject*> activityWalk_;
  std::vector<GameObject*> activityChanged_;

  // The scripts that can start, in start order, each once. A script leaves it when it starts,
  // or after a start pass when it can no longer start; it enters it again when it can. While
  // the pass runs, the scripts it wakes follow, in the order they woke: they start in the same
  // pass.
  std::vector<MonoBehaviour*> startList_;
  bool inStartPass_ = false;
  size_t startPassAt_ = 0;       // the pass's place in the list
  size_t startListOrdered_ = 0;  // during the pass, the list's ordered part; the woken follow it
  // The started scripts whose class has the hook, in start order.
  std::vector<MonoBehaviour*> updaters_;
  std::vector<MonoBehaviour*> lateUpdaters_;
  std::vector<MonoBehaviour*> startedUpdaters_;
  std::vector<MonoBehaviour*> startedLateUpdaters_;

  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Object>> destroyBatch_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<std::shared_ptr<Object>> graveyard_;

  std::vector<std::unique_ptr<CoroutineRecord>> coroutines_;
  bool coroutinesDied_ = false;

  std::vector<Ref<AudioSource>> audio_;

  std::string loadedLevel_;
  std::optional<std::string> pendingLevel_;
  uint64_t pendingLevelSequence_ = 0;
  std::vector<AsyncLoad> asyncLoads_;
  uint64_t requestSequence_ = 0;
  bool quitRequested_ = false;
  bool quitting_ = false;
  bool inFrame_ = false;
};

}  // namespace eng

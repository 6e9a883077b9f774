/*
 * Runs the game world: objects and their activity, script callbacks, coroutines, timed
 * destruction, frames and scene switches. Script callbacks may create, disable or destroy objects
 * at almost any point, so destruction has three stages. Marking stops the update hooks at once,
 * tear-down runs the last callbacks and moves the object to the graveyard, and ReleaseGraveyard
 * frees it after its scripts have left the raw-pointer lists. Flags are set before the callback
 * they belong to, so a nested call does not repeat it, and many loops go by index or over a copy
 * because the lists can change under them.
 */
#include "engine/EngineState.h"

#include <algorithm>
#include <cmath>

#include "engine/AnimationSteppers.h"
#include "engine/AsyncOperation.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/MonoBehaviour.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace eng {
EngineState& EngineState::Get() {
  // Never destroyed: game objects may outlive static destructors at exit.
  static auto* state = new EngineState();
  return *state;
}

void EngineState::Report(const char* what, const Component* c, const char* message) {
  std::string text = what;
  if (c) text += " of " + c->typeName() + " on '" + c->name() + "'";
  text += ": ";
  text += message;
  Debug::LogException(text);
}

// ---------------------------------------------------------------- objects

void EngineState::Register(const std::shared_ptr<GameObject>& go) {
  // Must stay equal to the object's place in objects_; TearDownObject uses it to remove the object
  // without a search.
  go->registryIndex_ = objects_.size();
  objects_.push_back(go);
  PlaceAtRoot(*go);
}

void EngineState::PlaceAtRoot(GameObject& go) {
  // While a scene is being built, new roots hang below the inactive staging object, so no script
  // wakes before the whole scene exists. SwitchScene later moves them out in the order noted in
  // sceneStaged_.
  if (buildingScene_ && &go != staging_.get()) {
    Transform* st = Staging();
    go.transform_->parent_ = st;
    st->children_.push_back(go.transform_);
    sceneStaged_.push_back(&go);
    return;
  }
  roots_.push_back(&go);
}

void EngineState::RemoveFromRoots(GameObject& go) {
  auto it = std::find(roots_.begin(), roots_.end(), &go);
  if (it != roots_.end()) roots_.erase(it);
}

Transform* EngineState::Staging() {
  if (!staging_) {
    // Out of sight: inactive, never a root, never torn down by a scene switch.
    staging_ = std::make_shared<GameObject>(GameObject::Key{}, "(staging)");
    auto t = std::make_shared<Transform>();
    // Put together by hand instead of through Register, so it enters neither objects_ nor roots_.
    staging_->transform_ = t.get();
    t->go_ = staging_.get();
    staging_->components_.push_back(std::move(t));
    staging_->activeSelf_ = false;
    staging_->activeInHierarchy_ = false;
    staging_->persistent_ = true;
  }
  return staging_->transform_;
}

// ---------------------------------------------------------------- lifecycle

void EngineState::OnAttached(Component& c) {
  if (c.mono_) Reconcile(c);
}

void EngineState::RegisterAwoken(MonoBehaviour& m) {
  // Woken by a Start, it starts in the same pass after the ones before it, if it can by then.
  if (inStartPass_) {
    // Marked as queued so that the QueueStart that follows in Reconcile does not put it in the
    // list a second time.
    m.startQueued_ = true;
    startList_.push_back(&m);
  }
}

// Brings one script's callbacks in line with its present state: Awake once, when its object is
// first active, then OnEnable or OnDisable if the last one fired no longer fits. Calling it again
// with nothing changed does nothing.
void EngineState::Reconcile(Component& c) {
  MonoBehaviour* m = c.mono_;
  if (!m || c.tornDown_ || c.go_->tornDown_) return;
  GameObject& go = *c.go_;
  if (!c.awoken_) {
    if (!go.activeInHierarchy_) return;
    c.awoken_ = true;
    RegisterAwoken(*m);
    Guard("Awake", &c, [m] { m->Awake(); });
    // Awake may have torn the script or its object down; nothing more may be called on it then.
    if (c.tornDown_ || go.tornDown_) return;
  }
  // Read after Awake, so a script that Awake left disabled gets no OnEnable and is not queued for
  // Start.
  const bool shouldBeEnabled = go.activeInHierarchy_ && c.enabled_;
  if (shouldBeEnabled && !c.enabledFired_) {
    SetEnabledFired(c, true);
    QueueStart(*m);
    Guard("OnEnable", &c, [m] { m->OnEnable(); });
  } else if (!shouldBeEnabled && c.enabledFired_) {
    SetEnabledFired(c, false);
    Guard("OnDisable", &c, [m] { m->OnDisable(); });
  }
}

// Looks only one level up, so the parent's activity must be up to date first; that is why
// RefreshActivity goes from parents to children. A root depends on its own flag alone, and the
// staging object is never active.
bool EngineState::ShouldBeActive(const GameObject& go) const {
  const Transform* parent = go.transform_->parent_;
  return (parent ? parent->go_->activeInHierarchy_ : &go != staging_.get()) && go.activeSelf_;
}

// Works in two passes: first the flags of the whole tree, then the callbacks, so that each
// callback sees the tree's new activity and not a half-changed one.
void EngineState::RefreshActivity(GameObject& top) {
  // Below an object whose activity stays, every activity stays: each object's follows its
  // parent's and its own flag, and only the top's flag or parent changed.
  if (top.tornDown_ || ShouldBeActive(top) == top.activeInHierarchy_) return;
  // A callback below may refresh another tree: its changes go after these and are gone again
  // when it returns.
  const size_t first = activityChanged_.size();
  struct Drop {
    std::vector<GameObject*>& list;
    size_t first;
    ~Drop() { list.resize(first); }
  } drop{activityChanged_, first};
  std::vector<GameObject*>& stack = activityWalk_;
  // The shared stack can be reused by nested refreshes because no callback runs during this walk.
  stack.assign(1, &top);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go->tornDown_) continue;
    const bool active = ShouldBeActive(*go);
    if (active == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = active;
    activityChanged_.push_back(go);
    auto& kids = go->transform_->children_;
    // Pushed in reverse so that the first child is popped first, which gives pre-order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->go_);
  }
  const size_t end = activityChanged_.size();
  // Goes by index because a nested refresh may grow the list and move its storage.
  for (size_t k = first; k < end; ++k) {
    GameObject* go = activityChanged_[k];
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (!c.mono_) continue;
      // An inactive object loses its coroutines. Reconcile does not stop them, so being disabled
      // is not in itself the end of a script's coroutines.
      if (!go->activeInHierarchy_) KillCoroutinesOf(*c.mono_);
      Reconcile(c);
    }
  }
}

// ---------------------------------------------------------------- destruction

void EngineState::MarkForDestroy(Object& o) {
  if (o.markedForDestroy_ || o.tornDown_) return;
  if (auto* go = dynamic_cast<GameObject*>(&o)) {
    // The whole tree goes; none of it updates again this frame.
    for (GameObject* n : go->Subtree(true)) {
      // Marking also clears hooksRun_ on the components, so an object destroyed in Update gets no
      // LateUpdate in the same frame.
      n->markedForDestroy_ = true;
      for (auto& c : n->components_) MarkComponent(*c);
    }
  } else if (dynamic_cast<Transform*>(&o)) {
    Debug::LogError("a transform cannot be destroyed; destroy its game object instead");
    return;
  } else if (auto* c = dynamic_cast<Component*>(&o)) {
    MarkComponent(*c);
  } else {
    o.markedForDestroy_ = true;
  }
  destroyQueue_.emplace_back(&o);
}

void EngineState::ScheduleDestroy(Object& o, float due) {
  if (o.markedForDestroy_ || o.tornDown_) return;
  // One entry per object, and the earliest time wins: due at 5 and then at 3 gives 3, and a later
  // request for 8 changes nothing.
  for (auto& d : delayed_) {
    if (d.target.get() == &o) {
      d.due = std::min(d.due, due);
      return;
    }
  }
  delayed_.push_back({due, Ref<Object>(&o)});
}

// Goes over the tree in separate passes: mark everything, OnDisable for all, OnDestroy for all,
// then unlink. Every OnDisable in the tree therefore comes before the first OnDestroy.
void EngineState::TearDownObject(GameObject& root, bool callbacks) {
  if (root.tornDown_) return;
  std::vector<GameObject*> nodes = root.Subtree(true);
  for (GameObject* n : nodes) {
    // Set on the whole tree before any callback, so a callback that destroys part of it again
    // finds nothing to do, and Reconcile leaves its scripts alone.
    n->tornDown_ = true;
    n->markedForDestroy_ = true;
    for (auto& c : n->components_) MarkComponent(*c);
  }
  for (GameObject* n : nodes) {
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      if (!c.mono_) continue;
      KillCoroutinesOf(*c.mono_);
      if (c.enabledFired_) {
        SetEnabledFired(c, false);
        if (callbacks) Guard("OnDisable", &c, [m = c.mono_] { m->OnDisable(); });
      }
    }
    n->activeInHierarchy_ = false;
  }
  for (GameObject* n : nodes) {
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      if (!c.mono_ || c.tornDown_) continue;
      c.tornDown_ = true;
      // A script that was never awake gets no OnDestroy.
      if (callbacks && c.awoken_) Guard("OnDestroy", &c, [m = c.mono_] { m->OnDestroy(); });
    }
  }
  // Children made during the callbacks go too.
  for (GameObject* n : root.Subtree(true))
    if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
  for (GameObject* n : nodes) {
    for (auto& c : n->components_) {
      // Repeated for all nodes, because callbacks may have added components or children, or
      // started coroutines, since the first pass.
      c->tornDown_ = true;
      MarkComponent(*c);
      if (c->mono_) KillCoroutinesOf(*c->mono_);
    }
    n->tornDown_ = true;
    n->activeInHierarchy_ = false;
    Transform* t = n->transform_;
    if (t->parent_) {
      auto& siblings = t->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
      t->parent_ = nullptr;
    } else {
      RemoveFromRoots(*n);
    }
    sceneStaged_.erase(std::remove(sceneStaged_.begin(), sceneStaged_.end(), n), sceneStaged_.end());
    const size_t index = n->registryIndex_;
    if (index < objects_.size() && objects_[index].get() == n) {
      // The graveyard takes over the ownership, so plain pointers in the script lists stay valid
      // until ReleaseGraveyard.
      graveyard_.push_back(std::move(objects_[index]));
      if (index + 1 != objects_.size()) {
        // The last object fills the gap, so no other place changes: removing B from A, B, C, D
        // gives A, D, C, and D's index becomes 1.
        objects_[index] = std::move(objects_.back());
        objects_[index]->registryIndex_ = index;
      }
      objects_.pop_back();
    }
  }
}

void EngineState::TearDownComponent(Component& c) {
  if (c.tornDown_ || c.go_->tornDown_) return;
  if (c.mono_) {
    KillCoroutinesOf(*c.mono_);
    if (c.enabledFired_) {
      SetEnabledFired(c, false);
      Guard("OnDisable", &c, [m = c.mono_] { m->OnDisable(); });
    }
    if (c.awoken_) {
      c.tornDown_ = true;
      Guard("OnDestroy", &c, [m = c.mono_] { m->OnDestroy(); });
    }
  }
  c.tornDown_ = true;
  auto& list = c.go_->components_;
  // Looked up only after the callbacks, which may have added or removed components and so shifted
  // its place.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      graveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
}

void EngineState::Discard(GameObject& go) { TearDownObject(go, false); }

void EngineState::FlushDestroyed() {
  while (!destroyQueue_.empty()) {
    // Callbacks that destroy more objects fill the emptied queue while this batch is walked; the
    // outer loop goes on until nothing new arrives.
    std::swap(destroyQueue_, destroyBatch_);
    for (auto& ref : destroyBatch_) {
      Object* o = ref.get();
      // Already gone, for example as a child of an object torn down earlier in the batch.
      if (!o || o->tornDown_) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        TearDownObject(*go, true);
      else
        TearDownComponent(*static_cast<Component*>(o));
    }
    destroyBatch_.clear();
  }
}

void EngineState::ReleaseGraveyard() {
  if (graveyard_.empty()) return;
  auto gone = [](const MonoBehaviour* m) { return m->tornDown_; };
  // The lists hold plain pointers, so torn-down scripts must leave them before the memory goes.
  // Must not run while one of these lists is being walked.
  std::erase_if(startList_, gone);
  std::erase_if(updaters_, gone);
  std::erase_if(lateUpdaters_, gone);
  std::erase_if(startedUpdaters_, gone);
  std::erase_if(startedLateUpdaters_, gone);
  // Components may point at their torn-down object while they are freed together.
  std::vector<std::shared_ptr<Object>> gone_objects;
  // Moved to a local list so that destructors do not run on the member while it is being cleared.
  gone_objects.swap(graveyard_);
  gone_objects.clear();
}

// ---------------------------------------------------------------- coroutines

CoroutineHandle EngineState::StartCoroutine(MonoBehaviour& host, Coroutine routine, std::string name) {
  // From here the frame is owned by hand: it is either destroyed on refusal or kept in a record.
  // The first stretch of the routine runs before this call returns.
  Coroutine::Handle h = routine.Release();
  if (!h) return {};
  if (host.tornDown_ || !host.go_->activeInHierarchy_ || host.go_->tornDown_) {
    h.destroy();
    Debug::LogError("coroutine " + (name.empty() ? std::string("(unnamed)") : name) + " not started: '" + host.name() +
                    "' is inactive");
    // An empty handle counts as done, so a coroutine that awaits the refused one goes on in the
    // next frame.
    return {};
  }
  auto record = std::make_unique<CoroutineRecord>();
  record->handle = h;
  record->host = &host;
  record->name = std::move(name);
  record->state = std::make_shared<CoroutineHandle::State>();
  // Records live on the heap, so this reference holds even if the routine starts others and
  // coroutines_ grows.
  CoroutineRecord& r = *record;
  // Lets a co_await on another coroutine find this record, and through it the host.
  h.promise().record = &r;
  coroutines_.push_back(std::move(record));
  CoroutineHandle result(r.state);
  Resume(r);
  return result;
}

CoroutineHandle EngineState::StartSubCoroutine(void* parentRecord, Coroutine routine) {
  auto* parent = static_cast<CoroutineRecord*>(parentRecord);
  if (!parent) throw MissingReferenceException("a coroutine can only be awaited inside a started coroutine");
  return StartCoroutine(*parent->host, std::move(routine), {});
}

void EngineState::Resume(CoroutineRecord& r) {
  // A frame cannot be destroyed while it executes. With this flag set, a Kill from inside the
  // routine only leaves a request, which is carried out once it has suspended or ended.
  r.running = true;
  r.handle.resume();
  r.running = false;
  if (r.handle.done() || r.killRequested) Finish(r);
}

void EngineState::Finish(CoroutineRecord& r) {
  if (r.dead) return;
  if (r.handle.done()) {
    // The error is only logged. It is not passed on to a coroutine awaiting this one, which just
    // sees it as done.
    if (auto error = r.handle.promise().error) {
      std::string what = "unknown exception";
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      const std::string label = "coroutine " + (r.name.empty() ? std::string("(unnamed)") : r.name);
      Report(label.c_str(), r.host, what.c_str());
    }
  }
  Kill(r);
}

void EngineState::Kill(CoroutineRecord& r) {
  if (r.dead) return;
  if (r.running) {
    r.killRequested = true;
    return;
  }
  // Marked dead and detached before the frame is destroyed, because the locals' destructors may
  // come back here. The record itself stays in the list until RunCoroutines sweeps it.
  r.dead = true;
  coroutinesDied_ = true;
  r.state->done = true;
  Coroutine::Handle h = r.handle;
  r.handle = nullptr;
  h.destroy();  // locals' destructors run here
}

void EngineState::KillCoroutinesOf(const MonoBehaviour& host) {
  for (size_t i = 0; i < coroutines_.size(); ++i) {
    CoroutineRecord& r = *coroutines_[i];
    if (!r.dead && r.host == &host) Kill(r);
  }
}

void EngineState::StopCoroutines(const MonoBehaviour& host, const std::string* name,
                                 const CoroutineHandle::State* which) {
  for (size_t i = 0; i < coroutines_.size(); ++i) {
    CoroutineRecord& r = *coroutines_[i];
    if (r.dead || r.host != &host) continue;
    // A null name or state means no filter; with both null, all coroutines of the host stop.
    if (name && r.name != *name) continue;
    if (which && r.state.get() != which) continue;
    Kill(r);
  }
}

bool EngineState::IsReady(const Coroutine::Wait& wait) const {
  // A wait begun in frame 10 is never ready before frame 11, even one of zero seconds.
  if (Time::frameCount() <= wait.afterFrame) return false;
  switch (wait.kind) {
    case Coroutine::Wait::Kind::Frame: return true;
    // With a time scale of zero, timed waits hold even if their time has been reached.
    case Coroutine::Wait::Kind::Seconds: return Time::timeScale() > 0.0f && Time::time() >= wait.until;
    case Coroutine::Wait::Kind::Done: return !wait.target || wait.isDone(wait.target.get());
  }
  return false;
}

void EngineState::RunCoroutines() {
  // Fixed at the start: coroutines started during the pass have already run their first stretch
  // and are looked at again next frame.
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineRecord& r = *coroutines_[i];
    if (r.dead || r.running) continue;
    if (IsReady(r.handle.promise().wait)) Resume(r);
  }
  if (coroutinesDied_) {
    // Swept only after the loop, since erasing earlier would shift the indices in use.
    std::erase_if(coroutines_, [](const std::unique_ptr<CoroutineRecord>& r) { return r->dead; });
    coroutinesDied_ = false;
  }
}

// ---------------------------------------------------------------- audio

void EngineState::TrackAudio(AudioSource& source) {
  // A source tracked twice would be advanced twice per frame.
  for (auto& a : audio_)
    if (a.get() == &source) return;
  audio_.emplace_back(&source);
}

// ---------------------------------------------------------------- frame

void EngineState::MergeStarted(std::vector<MonoBehaviour*>& list, std::vector<MonoBehaviour*>& started) {
  // Needs the main list to be in order already: orders 0, 0, 5 merged with a started 2 give 0, 0,
  // 2, 5.
  if (started.empty()) return;
  // The pass started them nearly in order: only the few new ones are sorted.
  std::sort(started.begin(), started.end(), EngineState::OrderLess);
  const auto middle = list.insert(list.end(), started.begin(), started.end());
  std::inplace_merge(list.begin(), middle, list.end(), EngineState::OrderLess);
  started.clear();
}

bool EngineState::CanStart(const MonoBehaviour& m) {
  return !m.started_ && !m.tornDown_ && m.enabledFired_ && !m.markedForDestroy_;
}

void EngineState::QueueStart(MonoBehaviour& m) {
  // One place in the list at most; startQueued_ stays set until TidyStarts drops the script.
  if (m.startQueued_ || !CanStart(m)) return;
  m.startQueued_ = true;
  // During the pass, a script enabled by a Start takes its place among the ordered ones: it
  // starts in this pass only when its place is still ahead.
  const auto ordered =
      startList_.begin() + static_cast<std::ptrdiff_t>(inStartPass_ ? startListOrdered_ : startList_.size());
  const auto at = std::upper_bound(startList_.begin(), ordered, &m, EngineState::OrderLess);
  const size_t index = static_cast<size_t>(at - startList_.begin());
  startList_.insert(at, &m);
  if (!inStartPass_) return;
  ++startListOrdered_;
  // An insertion at or before the current place pushes the running script up by one, so the place
  // must follow, or its entry would be visited again. At place 3, inserting at 1 moves the place
  // to 4; the new script is now behind and waits for the next frame.
  if (index <= startPassAt_) ++startPassAt_;
}

void EngineState::RunStarts() {
  if (startList_.empty()) return;
  inStartPass_ = true;
  startListOrdered_ = startList_.size();
  // The size is read anew each turn, as Starts may insert or append scripts.
  for (startPassAt_ = 0; startPassAt_ < startList_.size(); ++startPassAt_) {
    MonoBehaviour* m = startList_[startPassAt_];
    if (!CanStart(*m)) continue;
    // Set before the call, so CanStart refuses a second Start even if this one throws.
    m->started_ = true;
    // Collected apart and merged after the pass, in time for this frame's Update.
    if (m->hasUpdate_) startedUpdaters_.push_back(m);
    if (m->hasLateUpdate_) startedLateUpdaters_.push_back(m);
    Guard("Start", m, [m] { m->Start(); });
  }
  inStartPass_ = false;
  TidyStarts();
  MergeStarted(updaters_, startedUpdaters_);
  MergeStarted(lateUpdaters_, startedLateUpdaters_);
}

// Removes what has started or cannot start now, and puts the rest back in order for the next pass.
// Clearing startQueued_ lets a dropped script be queued again when it is enabled.
void EngineState::TidyStarts() {
  size_t kept = 0;
  size_t keptOrdered = 0;
  for (size_t i = 0; i < startList_.size(); ++i) {
    MonoBehaviour* m = startList_[i];
    // Notes how many kept scripts come from the ordered part: with 3 ordered of 5, and only the
    // third of them left, this gives 1.
    if (i == startListOrdered_) keptOrdered = kept;
    if (CanStart(*m))
      startList_[kept++] = m;
    else
      m->startQueued_ = false;
  }
  if (startListOrdered_ >= startList_.size()) keptOrdered = kept;
  startList_.resize(kept);
  // The ordered part kept its order (what is left of it was enabled behind the pass's place);
  // the few woken ones left, enabled only after their turn, go to their places.
  const auto middle = startList_.begin() + static_cast<std::ptrdiff_t>(keptOrdered);
  if (middle == startList_.end()) return;
  std::sort(middle, startList_.end(), EngineState::OrderLess);
  std::inplace_merge(startList_.begin(), middle, startList_.end(), EngineState::OrderLess);
}

void EngineState::RunTimers() {
  if (!delayed_.empty()) {
    const float now = Time::time();
    for (size_t i = 0; i < delayed_.size(); ++i) {
      if (delayed_[i].due > now) continue;
      if (Object* o = delayed_[i].target.get()) MarkForDestroy(*o);
    }
    // Also drops entries whose object has gone before its time.
    std::erase_if(delayed_, [now](const DelayedDestroy& d) { return d.due <= now || !d.target; });
  }
  if (!audio_.empty()) {
    // Audio moves on by the unscaled step, while the delays above follow Time::time().
    const float dt = Time::unscaledDeltaTime();
    for (size_t i = 0; i < audio_.size(); ++i)
      if (AudioSource* a = audio_[i].get()) a->Advance(dt);
    // A source that no longer plays leaves the list and needs TrackAudio to be advanced again.
    std::erase_if(audio_, [](const Ref<AudioSource>& a) { return !a || !a->isPlaying(); });
  }
}

void EngineState::EndFrame() {
  // Objects go before any scene switch, so those destroyed this frame get their callbacks while
  // the old scene still stands.
  FlushDestroyed();
  ReleaseGraveyard();
  // Scene loads: the latest request that is ready wins.
  std::optional<std::string> target;
  uint64_t targetSequence = 0;
  if (pendingLevel_) {
    target = std::move(pendingLevel_);
    targetSequence = pendingLevelSequence_;
    // Moving out the text leaves the optional set, so it is emptied here; otherwise the next frame
    // would load again.
    pendingLevel_.reset();
  }
  if (!asyncLoads_.empty()) {
    const int frame = Time::frameCount();
    for (auto& load : asyncLoads_) {
      // The request's own frame does not count: with one frame to wait, a load asked for in frame
      // 10 is done at the end of frame 11.
      if (frame > load.requestFrame && load.framesLeft > 0) --load.framesLeft;
      const int total = std::max(1, asyncLoadFrames);
      // With 4 frames in total and 3 left this gives 0.9 * 1 / 4 = 0.225; the highest value is
      // 0.9, when none is left.
      load.op->progress_ = 0.9f * static_cast<float>(total - std::min(total, load.framesLeft)) / total;
      if (load.framesLeft == 0) {
        load.op->done_ = true;
        // Every load that is ready becomes done, but only the one requested last is switched to.
        if (!target || load.sequence > targetSequence) {
          target = load.scene;
          targetSequence = load.sequence;
        }
      }
    }
    std::erase_if(asyncLoads_, [](const AsyncLoad& l) { return l.framesLeft == 0; });
  }
  // Comes after the loads are swept, because a scene's builder or scripts may request new ones.
  if (target) SwitchScene(*target);
  // What the game stored this frame is on disk before the next one. A failure is logged by the
  // store, which keeps the values marked changed, so the next frame's end tries again.
  (void)PlayerPrefs::SaveIfChanged();
  if (quitRequested_) QuitNow();
}

void EngineState::Step(float realDt) {
  if (inFrame_) {
    Debug::LogError("a frame cannot be stepped from inside a frame");
    return;
  }
  // Written as a negated comparison so that NaN, for which every comparison is false, is caught as
  // well. The frame still runs, with a step of 0.
  if (!(realDt >= 0.0f) || !std::isfinite(realDt)) {
    Debug::LogError("frame step refused: " + std::to_string(realDt));
    realDt = 0.0f;
  }
  inFrame_ = true;
  Time::Advance(realDt);
  // Checked first: an idle queue costs no allocation.
  if (MainThreadQueue::Pending() > 0) MainThreadQueue::Drain();
  RunStarts();
  // The list stays fixed during the walk: it changes only in RunStarts and ReleaseGraveyard, which
  // do not run here. hooksRun_ is read just before each call, so a script disabled or marked by an
  // earlier one is passed over.
  for (MonoBehaviour* m : updaters_)
    if (m->hooksRun_) Guard("Update", m, [m] { m->Update(); });
  RunCoroutines();
  AnimationSteppers::Run(Time::deltaTime());
  RunTimers();
  for (MonoBehaviour* m : lateUpdaters_)
    if (m->hooksRun_) Guard("LateUpdate", m, [m] { m->LateUpdate(); });
  EndFrame();
  inFrame_ = false;
}

// ---------------------------------------------------------------- scenes

void EngineState::RequestLevel(const std::string& name) {
  if (!Scenes::Has(name)) {
    Debug::LogError("scene '" + name + "' is not registered");
    return;
  }
  // A later request replaces an earlier one. The number comes from the same counter as the async
  // loads, so EndFrame can tell which of them is newer.
  pendingLevel_ = name;
  pendingLevelSequence_ = ++requestSequence_;
  // The name changes at the call; the scene itself is replaced at the end of the frame.
  loadedLevel_ = name;
}

std::shared_ptr<AsyncOperation> EngineState::RequestLevelAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Scenes::Has(name)) {
    Debug::LogError("scene '" + name + "' is not registered");
    // Already done, so a coroutine awaiting an unknown scene does not wait for ever.
    op->done_ = true;
    return op;
  }
  asyncLoads_.push_back({op, name, Time::frameCount(), std::max(0, asyncLoadFrames), ++requestSequence_});
  return op;
}

bool EngineState::LoadSceneNow(const std::string& name) {
  // Switching now would free the lists the running frame walks.
  if (inFrame_) {
    Debug::LogError("scene '" + name +
                    "' cannot be loaded at once from inside a frame; use Application::LoadLevel, which "
                    "replaces the scene at the end of the frame");
    return false;
  }
  if (!Scenes::Has(name)) {
    Debug::LogError("scene '" + name + "' is not registered");
    return false;
  }
  SwitchScene(name);
  return true;
}

void EngineState::SwitchScene(const std::string& name) {
  const Scenes::Builder* found = Scenes::Find(name);
  if (!found) {
    Debug::LogError("scene '" + name + "' is not registered");
    return;
  }
  const Scenes::Builder build = *found;  // the builder may register scenes
  std::vector<GameObject*> doomed;
  // Collected first, because tearing an object down takes it out of roots_. Persistent roots are
  // left in place.
  for (GameObject* r : roots_)
    if (!r->persistent_) doomed.push_back(r);
  for (GameObject* r : doomed)
    if (!r->tornDown_) TearDownObject(*r, true);
  FlushDestroyed();
  ReleaseGraveyard();
  // Runs after the old objects are freed, so that what only they used can be let go.
  Resources::UnloadUnusedAssets();
  loadedLevel_ = name;

  buildingScene_ = true;
  sceneStaged_.clear();
  // When the builder throws, what it made up to then stays and is woken below.
  try {
    build();
  } catch (const std::exception& e) {
    Debug::LogException("scene '" + name + "' builder: " + e.what());
  } catch (...) {
    Debug::LogException("scene '" + name + "' builder: unknown exception");
  }
  // Cleared before the waking, so objects made by an Awake become ordinary roots at once.
  buildingScene_ = false;
  // Wake the scene's roots in creation order, each tree in pre-order.
  std::vector<GameObject*> staged;
  staged.swap(sceneStaged_);
  Transform* st = Staging();
  for (GameObject* go : staged) {
    // The builder or an earlier Awake may have destroyed this object or given it another parent.
    if (go->tornDown_ || go->transform_->parent_ != st) continue;
    auto& kids = st->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), go->transform_), kids.end());
    go->transform_->parent_ = nullptr;
    // Made a root before the refresh, since its activity is worked out from where it hangs.
    roots_.push_back(go);
    RefreshActivity(*go);
  }
}

void EngineState::RequestQuit() {
  // Inside a frame the tear-down waits for EndFrame, as it would change the script lists being
  // walked.
  if (inFrame_)
    quitRequested_ = true;
  else
    QuitNow();
}

void EngineState::QuitNow() {
  quitRequested_ = false;
  if (quitting_) return;
  // Copied out first because OnApplicationQuit may change the tree. Persistent objects are
  // included here and in the tear-down below.
  std::vector<GameObject*> all;
  for (GameObject* r : roots_)
    for (GameObject* n : r->Subtree(true)) all.push_back(n);
  for (GameObject* n : all) {
    if (n->tornDown_) continue;
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component& c = *n->components_[i];
      if (c.mono_ && c.awoken_ && !c.tornDown_)
        Guard("OnApplicationQuit", &c, [m = c.mono_] { m->OnApplicationQuit(); });
    }
  }
  // Set after the quit callbacks and before the tear-down; a second quit does nothing until Reset
  // clears it.
  quitting_ = true;
  // A failure is logged by the store; whoever quits may save again and act on the answer.
  (void)PlayerPrefs::Save();
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots)
    if (!r->tornDown_) TearDownObject(*r, true);
  FlushDestroyed();
  ReleaseGraveyard();
}

// ---------------------------------------------------------------- reset

void EngineState::Reset() {
  // Coroutine frames go first, while the objects their locals may refer to still exist. Handles
  // held elsewhere then read as done.
  for (auto& r : coroutines_) {
    if (r->dead) continue;
    r->dead = true;
    r->state->done = true;
    if (r->handle) r->handle.destroy();
  }
  coroutines_.clear();
  coroutinesDied_ = false;
  startList_.clear();
  inStartPass_ = false;
  updaters_.clear();
  lateUpdaters_.clear();
  startedUpdaters_.clear();
  startedLateUpdaters_.clear();
  destroyQueue_.clear();
  destroyBatch_.clear();
  delayed_.clear();
  audio_.clear();
  roots_.clear();
  sceneStaged_.clear();
  buildingScene_ = false;
  // Free without callbacks; cut the links first so no destructor walks a freed neighbour.
  for (auto& go : objects_) {
    go->tornDown_ = true;
    for (auto& c : go->components_) c->tornDown_ = true;
    go->transform_->parent_ = nullptr;
    go->transform_->children_.clear();
  }
  std::vector<std::shared_ptr<GameObject>> objects;
  // Emptied by swap, so that destructors find an empty registry and not one that is half cleared.
  objects.swap(objects_);
  objects.clear();
  graveyard_.clear();
  staging_.reset();
  loadedLevel_.clear();
  pendingLevel_.reset();
  asyncLoads_.clear();
  asyncLoadFrames = 1;
  quitRequested_ = false;
  quitting_ = false;
  inFrame_ = false;
}

void EngineState::SetEnabledFired(Component& c, bool fired) {
  c.enabledFired_ = fired;
  // The one flag the update loops test; a script marked for destruction keeps it off even when it
  // is enabled again.
  c.hooksRun_ = fired && !c.markedForDestroy_;
}

void EngineState::MarkComponent(Component& c) {
  c.markedForDestroy_ = true;
  c.hooksRun_ = false;
}

// Execution order first, then creation.
bool EngineState::OrderLess(const MonoBehaviour* a, const MonoBehaviour* b) {
  // A script of order -10 comes before one of order 0; equal orders go by instance id.
  if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
  return a->GetInstanceID() < b->GetInstanceID();
}

}  // namespace eng

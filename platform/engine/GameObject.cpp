/*
 * Builds scene objects, runs the components' message handlers and searches the live tree. Create
 * gives an object its transform before the engine registers it, so the rest of the code uses
 * transform_ without a null check. The searches start from EngineState's roots and go down through
 * Walk, which takes a plain function and a context pointer and stops as soon as the function
 * answers false. Handles returned to callers are Ref objects, while the components themselves are
 * held by shared pointers in components_. Changes of activity are passed on to EngineState.
 */
#include "engine/GameObject.h"

#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/MessageTableBase.h"
#include "engine/MonoBehaviour.h"
#include "engine/PrefabAsset.h"
#include "engine/Transform.h"

namespace eng {

GameObject::GameObject(Key, std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(std::string name) {
  auto go = std::make_shared<GameObject>(Key{}, std::move(name));
  auto t = std::make_shared<Transform>();
  // transform_ and the transform's go_ are raw links that own nothing. The shared pointer pushed
  // below keeps the transform alive, as the first entry of components_.
  go->transform_ = t.get();
  t->go_ = go.get();
  go->components_.push_back(std::move(t));
  EngineState& engine = EngineState::Get();
  engine.Register(go);
  // activeInHierarchy_ starts out false, and the searches pass over an object in that state, so
  // activity is refreshed once the object is registered.
  engine.RefreshActivity(*go);
  return Ref<GameObject>(go.get());
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  EngineState::Get().RefreshActivity(*this);
}

Ref<Transform> GameObject::transform() const { return Ref<Transform>(transform_); }

void GameObject::Attach(std::shared_ptr<Component> c) {
  Component& added = *c;
  added.go_ = this;
  // A component added to an object already due for teardown takes over the mark, so its
  // destroyPending answers true as well. Both this and the owner link are set before the engine
  // hears of the component.
  if (markedForDestroy_) added.markedForDestroy_ = true;
  components_.push_back(std::move(c));
  EngineState::Get().OnAttached(added);
}

std::vector<Ref<Component>> GameObject::components() const {
  std::vector<Ref<Component>> out;
  out.reserve(components_.size());
  for (const auto& c : components_) out.emplace_back(c.get());
  return out;
}

std::vector<GameObject*> GameObject::Subtree(bool includeInactive) const {
  std::vector<GameObject*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    // Skipping here also leaves out the whole branch, because the children are pushed further
    // down.
    if (!includeInactive && !go->activeInHierarchy_) continue;
    out.push_back(const_cast<GameObject*>(go));
    const auto& kids = go->transform_->children_;
    // The stack gives back the last entry first, so children go on in reverse. With children A and
    // B, B is pushed before A; A and its descendants then come out before B, which keeps hierarchy
    // order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->go_);
  }
  return out;
}

bool GameObject::Walk(bool includeInactive, Visit visit, void* context) const {
  // A skipped branch answers true, meaning carry on; false would end the walk for the caller as if
  // the visit had stopped it.
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!visit(*this, context)) return false;
  for (const Transform* child : transform_->children_)
    if (!child->go_->Walk(includeInactive, visit, context)) return false;
  return true;
}

void GameObject::SendMessage(std::string_view method, MsgArg arg, SendMessageOptions options) {
  if (!activeInHierarchy_) {
    Debug::LogWarning("message '" + std::string(method) + "' to inactive object '" + name_ + "' not delivered");
    return;
  }
  bool received = false;
  // Components added by a handler do not receive this message.
  const size_t count = components_.size();
  // The second bound covers a handler that shrinks the list: if three components become two, the
  // loop ends at index 2. Indexing afresh on each pass also survives a reallocation, which would
  // invalidate an iterator.
  for (size_t i = 0; i < count && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const MessageTableBase* table = c->messageTable();
    const MessageTableBase::Call* call = table ? table->FindMessage(method) : nullptr;
    if (!call) continue;
    // Set before the call, so a handler that fails still counts as a receiver.
    received = true;
    EngineState::Guard("message handler", c, [&] { (*call)(*c, arg); });
  }
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("SendMessage '" + std::string(method) + "' has no receiver on '" + name_ + "'");
}

namespace {

// The first object of a walk whose name or tag is the wanted text.
struct Search {
  std::string_view wanted;
  const GameObject* found = nullptr;
  // Answers true to continue and false on a match, as Walk expects from a visit.
  bool Miss(const GameObject& go, const std::string& text) {
    if (text != wanted) return true;
    found = &go;
    return false;
  }
  Ref<GameObject> Found() const { return Ref<GameObject>(const_cast<GameObject*>(found)); }
};

// An empty rest means the root itself is wanted. Otherwise the transform resolves the remaining
// path, and an inactive object at its end counts as not found.
bool HasPathFrom(const GameObject& go, std::string_view rest, Ref<GameObject>& found) {
  if (rest.empty()) {
    found = go.transform()->gameObject();
    return true;
  }
  auto t = go.transform()->Find(rest);
  if (!t || !t->gameObject()->activeInHierarchy()) return false;
  found = t->gameObject();
  return true;
}

}  // namespace

Ref<GameObject> GameObject::Find(std::string_view path) {
  bool rootOnly = false;
  if (!path.empty() && path.front() == '/') {
    rootOnly = true;
    path.remove_prefix(1);
  }
  if (path.empty()) return {};
  const size_t slash = path.find('/');
  // "a/b/c" splits into first "a" and rest "b/c". "/a" has lost its slash by now, so first is "a",
  // rest is empty and the match is limited to roots.
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  const bool walk = rootOnly || slash != std::string_view::npos;
  for (GameObject* root : EngineState::Get().roots()) {
    if (!root->activeInHierarchy_) continue;
    if (walk) {
      if (root->name_ != first) continue;
      Ref<GameObject> found;
      if (HasPathFrom(*root, rest, found)) return found;
      // Several roots may share a name, so a root without the path does not end the search.
      continue;
    }
    Search search{first};
    const auto byName = [](const GameObject& go, void* context) {
      return static_cast<Search*>(context)->Miss(go, go.name_);
    };
    if (!root->Walk(false, byName, &search)) return search.Found();
  }
  return {};
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
  Search search{tag};
  const auto byTag = [](const GameObject& go, void* context) {
    return static_cast<Search*>(context)->Miss(go, go.tag_);
  };
  for (GameObject* root : EngineState::Get().roots())
    if (!root->Walk(false, byTag, &search)) return search.Found();
  return {};
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  struct Collect {
    std::string_view tag;
    std::vector<Ref<GameObject>> out;
  } collect{tag, {}};
  const auto byTag = [](const GameObject& go, void* context) {
    auto& c = *static_cast<Collect*>(context);
    if (go.tag_ == c.tag) c.out.emplace_back(const_cast<GameObject*>(&go));
    return true;
  };
  for (GameObject* root : EngineState::Get().roots()) root->Walk(false, byTag, &collect);
  // The vector is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(collect.out);
}

}  // namespace eng

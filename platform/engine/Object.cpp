/*
 * Implements the operations shared by objects and components: ids, destruction, instantiation and
 * search by type. Destroy hands the work to EngineState, either as a mark for this frame or as a
 * scheduled time. Instantiate goes through PrefabAsset for prefabs and live objects alike. The
 * type searches walk each root's active objects and test components with a function supplied by
 * the templates in the header.
 */
#include "engine/Object.h"

#include "engine/Asset.h"
#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"
#include "engine/PrefabAsset.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace eng {

Object::Object() : id_(EngineState::Get().NextId()) {}
Object::~Object() = default;

void Object::Destroy(Ref<Object> obj, float delaySeconds) {
  Object* o = obj.get();
  if (!o) return;
  // A zero or negative delay marks the object now. A delay of 2.5 asked for at time 10 is
  // scheduled for 12.5.
  if (delaySeconds > 0.0f)
    EngineState::Get().ScheduleDestroy(*o, Time::time() + delaySeconds);
  else
    EngineState::Get().MarkForDestroy(*o);
}

void Object::DontDestroyOnLoad(Ref<GameObject> go) {
  GameObject* g = go.get();
  if (!g) return;
  // A child only causes the warning; the flag is set all the same.
  if (g->transform()->parent()) Debug::LogWarning("DontDestroyOnLoad keeps only root objects: '" + g->name() + "'");
  g->persistent_ = true;
}

Ref<GameObject> Object::Instantiate(const std::shared_ptr<Asset>& original) {
  // The cast gives null both for a null asset and for one of another kind, so the error below
  // looks at original again to tell them apart.
  auto prefab = std::dynamic_pointer_cast<const PrefabAsset>(original);
  if (!prefab) {
    Debug::LogError(original ? "cannot instantiate '" + original->name() + "': not a prefab"
                             : std::string("cannot instantiate a null asset"));
    return {};
  }
  return PrefabAsset::Instantiate(prefab);
}

Ref<GameObject> Object::Instantiate(const std::shared_ptr<Asset>& original, Vector3 position, Quaternion rotation) {
  auto go = Instantiate(original);
  if (go) {
    // The placement comes after the instance is built, so Awake and OnEnable have already run and
    // saw the placement from before these calls.
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
  }
  return go;
}

Ref<GameObject> Object::Instantiate(Ref<GameObject> original) {
  if (!original) {
    Debug::LogError("cannot instantiate a destroyed or null object");
    return {};
  }
  return PrefabAsset::InstantiateLike(*original);
}

Ref<Component> Object::FindComponentOfType(bool (*matches)(Component*)) {
  struct Search {
    bool (*matches)(Component*);
    Component* found = nullptr;
  } search{matches};
  // Walk takes a plain function pointer, so the lambda captures nothing and gets its state through
  // context.
  const auto visit = [](const GameObject& go, void* context) {
    auto& s = *static_cast<Search*>(context);
    for (const auto& c : go.components_)
      if (s.matches(c.get())) {
        s.found = c.get();
        // False ends the walk at the first match, and the caller below then returns it without
        // trying further roots.
        return false;
      }
    return true;
  };
  for (GameObject* root : EngineState::Get().roots())
    if (!root->Walk(false, visit, &search)) return Ref<Component>(search.found);
  return {};
}

std::vector<Ref<Component>> Object::FindComponentsOfType(bool (*matches)(Component*)) {
  struct Search {
    bool (*matches)(Component*);
    std::vector<Ref<Component>> found;
  } search{matches, {}};
  const auto visit = [](const GameObject& go, void* context) {
    auto& s = *static_cast<Search*>(context);
    for (const auto& c : go.components_)
      if (s.matches(c.get())) s.found.emplace_back(c.get());
    return true;
  };
  for (GameObject* root : EngineState::Get().roots()) root->Walk(false, visit, &search);
  return std::move(search.found);
}

}  // namespace eng

/*
 * Recycles list rows through one queue per prefab name. A name's position in prefabNames is also
 * the index of its queue in kindLists, and both rely on kindCount for the slots in use.
 * GetListItem takes from the front and falls back to loading, while DestroyItemAndPushToPool
 * appends at the back, so the row that has waited longest is reused first.
 */
#include "core/roots/CardListItemPool.h"

#include <algorithm>

#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"

CardListItemPool* CardListItemPool::instance = nullptr;
eng::Ref<eng::GameObject> CardListItemPool::poolRoot;

namespace {
// The engine's reset frees every object, the holder included; the pool goes with it.
const bool kPoolReset = (eng::OnReset([] {
                           delete CardListItemPool::instance;
                           CardListItemPool::instance = nullptr;
                           CardListItemPool::poolRoot = {};
                         }),
                         true);
}  // namespace

CardListItemPool* CardListItemPool::get_Instance() {
  if (instance) return instance;
  auto root = eng::GameObject::Create("");
  root->SetName(kPoolRootName);
  root->transform()->SetLocalScale(eng::Vector3::one());
  // The holder is switched off once, here, and is kept through scene loads; it is created on the
  // first call, together with the pool object.
  root->SetActive(false);
  eng::Object::DontDestroyOnLoad(root);
  poolRoot = root;
  instance = new CardListItemPool();
  return instance;
}

int32_t CardListItemPool::KindIndex(const std::string& prefabName) const {
  for (int32_t i = 0; i < kindCount; ++i)
    if (prefabNames[i] == prefabName) return i;
  return -1;
}

// Gives out the live queue, not a copy: GetListItem and ClearItemsInPool change the pool through
// this pointer.
std::vector<eng::Ref<eng::GameObject>>* CardListItemPool::GetList(const std::string& prefabName) {
  const int32_t kind = KindIndex(prefabName);
  return kind < 0 ? nullptr : &kindLists[kind];
}

eng::Ref<eng::GameObject> CardListItemPool::GetListItem(const std::string& prefabName) {
  eng::Ref<eng::GameObject> row;
  if (auto* list = GetList(prefabName)) {
    // First in, first out; rows destroyed while pooled are skipped.
    while (!row && !list->empty()) {
      row = list->front();
      list->erase(list->begin());
    }
  }
  // Reached when the name has no queue yet or the queue held no living row. Loading here does not
  // register the name; that happens when a row is first returned.
  if (!row) row = ResourceManager::get_Instance()->loadWidget(prefabName);
  if (!row) return {};
  row->SetName(kPlaceholderName);
  row->SetActive(true);
  return row;
}

void CardListItemPool::DestroyItemAndPushToPool(eng::Ref<eng::GameObject> item, const std::string& prefabName) {
  if (!item) return;
  int32_t kind = KindIndex(prefabName);
  // A new name takes the next slot: with kindCount at 3 it gets index 3 and the count becomes 4.
  // Slots are not given back, and the min keeps the index inside the arrays even if maxKinds is
  // set above kMaxKinds.
  if (kind < 0 && kindCount < std::min(maxKinds, kMaxKinds)) {
    kind = kindCount++;
    prefabNames[kind] = prefabName;
    kindLists[kind].clear();
  }
  // Handlers are cleared before the early returns below, so a row cannot call back into the screen
  // that gave it up, whatever becomes of it.
  for (auto& listener : item->GetComponentsInChildren<UIEventListener>(true)) {
    listener->onClick.Clear();
    listener->onPress.Clear();
  }
  if (!poolRoot) {
    eng::Debug::Log("CardListItemPool: no pool root, the row stays where it is");
    return;
  }
  item->transform()->SetParent(poolRoot->transform());
  item->SetActive(false);
  if (kind < 0) {
    eng::Debug::LogWarning("CardListItemPool: no room for another kind, " + prefabName + " is not pooled");
    eng::Object::Destroy(item);
    return;
  }
  auto& list = kindLists[kind];
  // A row returned twice must not be handed out twice.
  if (std::find(list.begin(), list.end(), item) != list.end()) return;
  if (static_cast<int32_t>(list.size()) < maxPerKind)
    list.push_back(item);
  else
    eng::Object::Destroy(item);
}

void CardListItemPool::ClearItemsInPool(const std::string& prefabName) {
  auto* list = GetList(prefabName);
  if (!list) return;
  // Null entries are rows already destroyed elsewhere. Only the queue is emptied; the name keeps
  // its slot for later returns.
  for (auto& row : *list)
    if (row) eng::Object::Destroy(row);
  list->clear();
}

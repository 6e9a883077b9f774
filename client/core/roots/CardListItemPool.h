#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"

// Keeps list rows that screens no longer need, by prefab name, and hands them out again
// before loading new ones. Idle rows wait, inactive, under one holder kept across scenes.
class CardListItemPool {
 public:
  static constexpr int32_t kMaxKinds = 50;
  static constexpr int32_t kMaxPerKind = 20;
  static constexpr const char* kPoolRootName = "CardListItemPool";
  // Handed-out rows carry this until the caller names them.
  static constexpr const char* kPlaceholderName = "item";

  static CardListItemPool* instance;
  static eng::Ref<eng::GameObject> poolRoot;

  std::array<std::string, kMaxKinds> prefabNames;
  std::array<std::vector<eng::Ref<eng::GameObject>>, kMaxKinds> kindLists;
  int32_t maxKinds = kMaxKinds;
  int32_t kindCount = 0;
  int32_t maxPerKind = kMaxPerKind;

  static CardListItemPool* get_Instance();

  // An active row of that prefab, pooled or newly loaded; null when it cannot be loaded (the
  // loader has logged why).
  eng::Ref<eng::GameObject> GetListItem(const std::string& prefabName);
  // Takes a row back: its click and press handlers are cleared and it waits under the pool's
  // holder, or is destroyed when its kind is full or no kind is left for a new name.
  void DestroyItemAndPushToPool(eng::Ref<eng::GameObject> item, const std::string& prefabName);
  void ClearItemsInPool(const std::string& prefabName);
  // The kind's rows, or null for a name not pooled yet.
  std::vector<eng::Ref<eng::GameObject>>* GetList(const std::string& prefabName);

 private:
  CardListItemPool() = default;
  int32_t KindIndex(const std::string& prefabName) const;
};

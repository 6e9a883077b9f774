/*
 * Registers a prefab for each named window index of the main and login scenes, holding just a root
 * object with the window's name. PathOf supplies the key, the window folder followed by the name.
 */
#include "core/roots/WindowPrefabs.h"

#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"

namespace {

void AddPlaceholder(std::string_view name) {
  if (name.empty()) return;
  // The builder captures its own string, since a view could dangle by the time it runs.
  eng::Prefabs::Add(WindowPrefabs::PathOf(name),
                    [window = std::string(name)](eng::PrefabBuilder& b) { b.Root(window); });
}

}  // namespace

std::string WindowPrefabs::PathOf(std::string_view windowName) {
  return std::string(ResourceManager::WindowFolder) + std::string(windowName);
}

void WindowPrefabs::Register() {
  for (int32_t i = 0; i < MainUILogic::kWindowCount; ++i)
    AddPlaceholder(MainUILogic::ChildIndexName(static_cast<MainUILogic::ChildIndex>(i)));
  for (int32_t i = 0; i < LoginLogic::kWindowCount; ++i)
    AddPlaceholder(LoginLogic::ChildIndexName(static_cast<LoginLogic::ChildIndex>(i)));
}

std::string WindowPrefabs::PathOf(MainUILogic::ChildIndex window) {
  return PathOf(MainUILogic::ChildIndexName(window));
}

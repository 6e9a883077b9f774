/*
 * Ties window names to prefab paths. Register adds an empty prefab for each named window of both
 * menu scenes, and Load later finds one by the same path and instantiates it, so registration has
 * to come first.
 */
#include "core/WindowPrefabs.h"

#include "core/LoginLogic.h"
#include "core/MainUILogic.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"

namespace {

void AddPlaceholder(std::string_view name) {
  // An index without a name gets no prefab.
  if (name.empty()) return;
  // The lambda keeps its own copy of the name, because the view may no longer be valid when the
  // prefab is built.
  eng::Prefabs::Add(WindowPrefabs::PathOf(name), [window = std::string(name)](eng::PrefabBuilder& b) { b.Root(window); });
}

}  // namespace

std::string WindowPrefabs::PathOf(std::string_view windowName) { return std::string(kFolder) + std::string(windowName); }

eng::Ref<eng::GameObject> WindowPrefabs::Load(std::string_view windowName) {
  const std::string path = PathOf(windowName);
  // An empty name skips the lookup and ends in the error log with the bare folder "Window/".
  auto asset = windowName.empty() ? nullptr : eng::Resources::Load(path);
  if (!asset) {
    eng::Debug::LogError("Window prefab not found: " + path);
    return {};
  }
  return eng::Object::Instantiate(asset);
}

void WindowPrefabs::Register() {
  for (int32_t i = 0; i < MainUILogic::kWindowCount; ++i)
    AddPlaceholder(MainUILogic::ChildIndexName(static_cast<MainUILogic::ChildIndex>(i)));
  for (int32_t i = 0; i < LoginLogic::kWindowCount; ++i)
    AddPlaceholder(LoginLogic::ChildIndexName(static_cast<LoginLogic::ChildIndex>(i)));
}

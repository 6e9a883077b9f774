/*
 * Answers the interface's height in units and how many units one screen pixel covers. All roots
 * share one battle scene name: Awake compares it with the loaded level to choose the scaling
 * style, and the pixel adjustment compares it again on each call. The name therefore has to be set
 * before the roots awake.
 */
#include "ngui/UIRoot.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace {
std::string& BattleScene() {
  static std::string name;
  return name;
}
bool InBattleScene() { return !BattleScene().empty() && eng::Application::loadedLevelName() == BattleScene(); }
}  // namespace

void UIRoot::SetBattleSceneName(std::string name) { BattleScene() = std::move(name); }
const std::string& UIRoot::battleSceneName() { return BattleScene(); }

void UIRoot::Awake() { scalingStyle = InBattleScene() ? Scaling::FixedSize : Scaling::PixelPerfect; }

int32_t UIRoot::activeHeight() const {
  if (scalingStyle == Scaling::FixedSize || eng::Screen::width() > kWideScreen) return manualHeight;
  // Not std::clamp: a prefab may set the limits the wrong way round.
  return std::min(std::max(std::max(2, eng::Screen::height()), minimumHeight), maximumHeight);
}

float UIRoot::pixelSizeAdjustment() const { return GetPixelSizeAdjustment(eng::Screen::height()); }

// Gives manualHeight / height on a wide screen whatever the scene or style: 720 units on 1440
// pixels make 0.5. The height is raised to at least 2, so the division never meets zero.
float UIRoot::GetPixelSizeAdjustment(int height) const {
  const int h = std::max(2, height);
  if (eng::Screen::width() > kWideScreen) return static_cast<float>(manualHeight) / static_cast<float>(h);
  if (!InBattleScene()) return 1.0f;
  if (scalingStyle == Scaling::FixedSize) return static_cast<float>(manualHeight) / static_cast<float>(h);
  if (h < minimumHeight) return static_cast<float>(minimumHeight) / static_cast<float>(h);
  if (h > maximumHeight) return static_cast<float>(maximumHeight) / static_cast<float>(h);
  return 1.0f;
}

float UIRoot::GetPixelSizeAdjustment(eng::Ref<eng::GameObject> go) {
  // Walks upwards from the object itself, so the nearest root answers; a null object skips the
  // loop.
  for (auto t = go ? go->transform() : eng::Ref<eng::Transform>(); t; t = t->parent())
    if (auto root = t->GetComponent<UIRoot>()) return root->pixelSizeAdjustment();
  return 1.0f;
}

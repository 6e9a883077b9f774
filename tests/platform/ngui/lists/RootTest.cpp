/*
 * Checks how a UI root picks its scaling style, its active height and the factor from screen
 * pixels to UI units. Each test sets the battle scene's name or the resolution as needed, boots a
 * scene with a root or creates a lone object, and reads the values back. Screen width, screen
 * height and the kind of scene together decide the result.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scenes.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIRoot.h"

namespace {

constexpr const char* kMainScene = "MainScene";
constexpr const char* kBattleScene = "Fight";

// Boots a scene whose only object is a UI root (woken by the scene) with one child.
eng::Ref<UIRoot> BootWithRoot(const char* scene) {
  eng::Scenes::Register(scene, [] {
    auto root = eng::GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    eng::GameObject::Create("Widget")->transform()->SetParent(root->transform());
  });
  // EXPECT is used because ASSERT would return without a value, and this helper has to return one.
  EXPECT_TRUE(eng::Engine::LoadSceneNow(scene));
  return eng::GameObject::Find("UI Root")->GetComponent<UIRoot>();
}

TEST(RootTest, SizesByScreenAndScene) {
  struct Case {
    const char* scene;
    int width, height;
    UIRoot::Scaling style;
    int activeHeight;
    float adjustment;
  };
  // Width 768 is the last narrow one, and 769 already gets the manual height of 720. At 640 x 1
  // the factor is 360 and not 720, because the height is counted as at least 2.
  const Case cases[] = {
      // Narrow screens outside the battle are pixel-perfect, the height clamped to 320..1536.
      {kMainScene, 640, 960, UIRoot::Scaling::PixelPerfect, 960, 1.0f},
      {kMainScene, 640, 200, UIRoot::Scaling::PixelPerfect, 320, 1.0f},
      {kMainScene, 640, 2000, UIRoot::Scaling::PixelPerfect, 1536, 1.0f},
      {kMainScene, 640, 0, UIRoot::Scaling::PixelPerfect, 320, 1.0f},
      // Wide screens keep the manual height everywhere.
      {kMainScene, 1536, 2048, UIRoot::Scaling::PixelPerfect, 720, 720.0f / 2048.0f},
      {kBattleScene, 1536, 2048, UIRoot::Scaling::FixedSize, 720, 720.0f / 2048.0f},
      {kMainScene, 769, 1024, UIRoot::Scaling::PixelPerfect, 720, 720.0f / 1024.0f},
      {kMainScene, 768, 1024, UIRoot::Scaling::PixelPerfect, 1024, 1.0f},
      // The battle scene is fixed at the manual height.
      {kBattleScene, 640, 960, UIRoot::Scaling::FixedSize, 720, 720.0f / 960.0f},
      {kBattleScene, 640, 1, UIRoot::Scaling::FixedSize, 720, 360.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    eng::test::World world;
    // The battle scene's name and the resolution are set before the boot, so that the root wakes
    // with both in place. The new world for each case keeps the scenes apart.
    UIRoot::SetBattleSceneName(kBattleScene);
    eng::Screen::SetResolution(c.width, c.height);
    auto root = BootWithRoot(c.scene);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->scalingStyle, c.style);
    EXPECT_EQ(root->activeHeight(), c.activeHeight);
    EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), c.adjustment);
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustment(eng::GameObject::Find("UI Root/Widget")), c.adjustment);
  }
}

TEST(RootTest, APixelPerfectRootInTheBattleSceneScalesOnlyOutsideItsLimits) {
  eng::test::World world;
  UIRoot::SetBattleSceneName(kBattleScene);
  eng::Screen::SetResolution(640, 960);
  auto root = BootWithRoot(kBattleScene);
  root->scalingStyle = UIRoot::Scaling::PixelPerfect;
  EXPECT_EQ(root->activeHeight(), 960);
  EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(960), 1.0f);
  // 320 / 200 = 1.6 scales a low screen up to the lower limit, and 1536 / 2000 = 0.768 scales a
  // high one down to the upper.
  EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(200), 320.0f / 200.0f);
  EXPECT_FLOAT_EQ(root->GetPixelSizeAdjustment(2000), 1536.0f / 2000.0f);
}

TEST(RootTest, AnObjectWithoutRootAdjustsByOne) {
  eng::test::World world;
  // A root on this screen would give 720 / 2048, so a result of 1 shows that none was used.
  eng::Screen::SetResolution(1536, 2048);
  EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustment(eng::GameObject::Create("Alone")), 1.0f);
  EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustment(eng::Ref<eng::GameObject>()), 1.0f);
}

}  // namespace

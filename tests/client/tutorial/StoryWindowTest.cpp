/*
 * Plays the opening story window from its first page to the moment the battle scene loads, with
 * the login scene as the starting point. The shared fixture opens the window through the login
 * root and counts battle scene loads, so the tests can tell one start of the fight from two. Taps
 * drive the pages; after the fifth, the closing page slides, and either the end of that slide or
 * another tap starts the fight. Further cases call the window before its Start and take the stored
 * fight away, where the login scene must stay loaded.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "TutorialWorld.h"
#include "battle/BattleRoundData.h"
#include "engine/Application.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ngui/TweenPosition.h"
#include "ngui/UIAnchor.h"
#include "ngui/UIWidget.h"
#include "player/MainCopy.h"
#include "player/SubCopy.h"
#include "tutorial/GuideController.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

// The story window as a brand-new account gets it: opened by the login root at step 0.
class StoryWindowTest : public ::testing::Test {
 protected:
  // The battle scene is registered before the boot with a builder that only counts, so each load
  // adds one to battleScenes.
  StoryWindowTest() {
    eng::Scenes::Register(SceneNames::BattleScene, [this] { ++battleScenes; });
    world.Boot(SceneNames::LoginScene);
    world.Step();
    const auto root = eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>();
    root->OnGuideWindow();
    story = root->windows.at(LoginLogic::ChildIndex::Guide)->GetComponent<GuideController>();
    world.Step();  // Start shows the first page
  }
  // Joins the indexes of the active pages in ascending order: pages 3 and 5 active together give
  // "3+5", no active page gives an empty string.
  std::string Shown() const {
    std::string shown;
    for (int32_t i = 0; i < GuideController::kPageCount; ++i)
      if (story->pages[static_cast<size_t>(i)]->activeSelf()) {
        shown += (shown.empty() ? "" : "+") + std::to_string(i);
      }
    return shown;
  }
  bool TapStory() { return world.Tap(story->transform()->Find(GuideController::kTapAreaChild)->gameObject()); }
  eng::Ref<eng::GameObject> ClosingPage() const { return story->pages[GuideController::kClosingPage]; }

  TutorialWorld world;
  eng::Ref<GuideController> story;
  int battleScenes = 0;
};

TEST_F(StoryWindowTest, FiveTapsShowThePagesThenTheClosingSlideStartsTheStoredFightOnce) {
  struct Page {
    std::string shown;
    bool hint;
  };
  // Entry i is the state after i taps, with stage at i + 1. Page 5 comes on with the third tap and
  // stays, so it is what remains when page 4 goes.
  const Page pages[] = {{"0", true}, {"1", true}, {"2", true}, {"3+5", false}, {"4+5", false}, {"5", false}};
  for (size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    EXPECT_EQ(Shown(), pages[i].shown);
    EXPECT_EQ(story->tapHint->gameObject()->activeSelf(), pages[i].hint);
    EXPECT_EQ(story->stage, static_cast<int32_t>(i) + 1);
    // Six states need five taps; a sixth here would start the fight before the slide is checked.
    if (i + 1 < std::size(pages)) {
      ASSERT_TRUE(TapStory());
    }
  }
  world.Step();
  EXPECT_FALSE(ClosingPage()->GetComponent<UIAnchor>());  // an anchored page cannot move
  const auto tween = ClosingPage()->GetComponent<TweenPosition>();
  ASSERT_TRUE(tween);
  EXPECT_EQ(tween->duration, GuideController::kSlideSeconds);
  EXPECT_EQ(tween->to, eng::Vector3(0, 904, 0));

  // Halfway the fight has not been asked for; at 1 s the page is up and the battle scene loads.
  world.Steps(15);
  EXPECT_FALSE(Obj_MyselfPlayer::GetMe()->isGuideBattle);
  ASSERT_TRUE(world.RunUntil([&] { return eng::Application::loadedLevelName() == SceneNames::BattleScene; }, 64));
  // Extra frames after the load give a second scene request time to show in the count.
  world.Steps(8);
  EXPECT_EQ(battleScenes, 1);
  const auto* me = Obj_MyselfPlayer::GetMe();
  EXPECT_TRUE(me->isGuideBattle);
  ASSERT_TRUE(me->curMainCopy);
  EXPECT_EQ(me->curMainCopy->copyId, GuideController::kGuideBattleCopy);
  ASSERT_TRUE(me->curSubCopy);
  // Stops the test before front() is called on an empty list, which is undefined.
  ASSERT_FALSE(me->curMainCopy->subCopyList.empty());
  EXPECT_EQ(me->curSubCopy, me->curMainCopy->subCopyList.front());
  EXPECT_TRUE(me->battleRoundData);
}

TEST_F(StoryWindowTest, ATapDuringTheSlideStartsTheFightEarlyAndTheSlidesEndAsksForNothingMore) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(TapStory());
  world.Steps(4);
  ASSERT_TRUE(TapStory());
  EXPECT_TRUE(Obj_MyselfPlayer::GetMe()->isGuideBattle);
  // Kept for comparison after the slide's time has run out: a second start that replaced the fight
  // data would show as a difference.
  const auto data = Obj_MyselfPlayer::GetMe()->battleRoundData;
  ASSERT_TRUE(world.RunUntil([&] { return eng::Application::loadedLevelName() == SceneNames::BattleScene; }, 64));
  world.Steps(48);
  EXPECT_EQ(battleScenes, 1);
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->battleRoundData, data);
}

TEST(StoryWindowBeforeStart, NextStepBeforeStartDoesNothing) {
  TutorialWorld world;
  const auto window = eng::GameObject::Create("Inactive");
  // Inactive before the component is added, so Start has not run and stage still holds -1 when
  // NextStep is called.
  window->SetActive(false);
  const auto story = window->AddComponent<GuideController>();
  story->NextStep();
  EXPECT_EQ(story->stage, -1);
}

class MissingStoredFightTest : public StoryWindowTest {
 protected:
  // Builds a resource folder that holds nothing but a link to the real tables: table lookups keep
  // working while the stored fight cannot be found. The process id in the name keeps test
  // processes running side by side apart, and the error code keeps a link that already exists from
  // throwing.
  static std::filesystem::path WithoutStoredFight() {
    const auto dir = std::filesystem::temp_directory_path() / ("story-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(eng::Application::resourcesPath()) / "tables",
                                              dir / "tables", ec);
    return dir;
  }
};

TEST_F(MissingStoredFightTest, AMissingStoredFightLogsAnErrorAndKeepsTheLastPage) {
  const auto dir = WithoutStoredFight();
  eng::Application::SetResourcesPath(dir.string());
  world.ExpectLog(eng::LogType::Error, "stored first fight could not be read");
  world.AllowErrors();  // the resource loader reports the missing file too
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(TapStory());
  // Long enough for the slide to end by itself; the tap after it then tries the page that is left.
  world.Steps(48);
  ASSERT_TRUE(TapStory());
  world.Steps(8);
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::LoginScene);
  EXPECT_EQ(battleScenes, 0);
  EXPECT_FALSE(Obj_MyselfPlayer::GetMe()->isGuideBattle);
  EXPECT_EQ(Shown(), "5");
  // Removes the link itself without following it, so the real tables stay.
  std::filesystem::remove_all(dir);
}

}  // namespace

#pragma GCC diagnostic pop

/*
 * These tests drive the tutorial's step manager directly and read back its current step, its
 * showing flag and the lesson scripts it starts. A finished step selects the next one and clears
 * the flag; checkGuideState then starts the script for that step and raises the flag, which blocks
 * a second start until it is cleared. Further tests cover the selected template kept in the
 * preferences, the single instance across scene loads, and the pulsing button.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/TweenScale.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_2_End.h"
#include "tutorial/GuideManager.h"

namespace {

class GuideManagerTest : public ::testing::Test {
 protected:
  eng::test::World world;

  GuideManagerTest() {
    // This world has no overlay: the scripts it starts say so.
    world.AllowErrors();
  }
  // Looked up afresh on each call, so a test that destroys the manager's object gets the
  // replacement instead of a stale reference.
  static GuideManager& Guide() { return *GuideManager::get_Instance(); }
};

TEST_F(GuideManagerTest, SuccessorFollowsTheFinishedStepNotTheCurrentOne) {
  // Pairs of finished step and expected next step. The numbers do not simply count up: 102 leads
  // to 201, which leads back to 103. The last step, 900, is its own successor.
  const std::pair<int32_t, int32_t> table[] = {{200, 100}, {100, 101}, {101, 102}, {102, 201}, {201, 103}, {103, 202},
                                               {202, 104}, {104, 203}, {203, 105}, {105, 106}, {106, 107}, {107, 108},
                                               {108, 109}, {109, 110}, {110, 111}, {111, 112}, {112, 900}, {900, 900}};
  for (const auto& [finished, next] : table) {
    // The current step is reset to 101 on each pass, so the result can come from the argument
    // alone: finishing 200 gives 100 and finishing 111 gives 112, whatever was current.
    Guide().guideStep = 101;
    Guide().guideShowing = true;
    Guide().FinishedStep(static_cast<GuideManager::GUIDE_STEP>(finished));
    EXPECT_EQ(Guide().guideStep, next) << "finished " << finished;
    EXPECT_FALSE(Guide().guideShowing);
  }
  // Values outside the table leave the current step at 107, yet the showing flag is still cleared,
  // so a later check can start that step again.
  for (const int32_t other : {0, 901, 150, 300}) {
    Guide().guideStep = 107;
    Guide().guideShowing = true;
    Guide().FinishedStep(static_cast<GuideManager::GUIDE_STEP>(other));
    EXPECT_EQ(Guide().guideStep, 107) << "finished " << other;
    EXPECT_FALSE(Guide().guideShowing);
  }
}

TEST_F(GuideManagerTest, CheckStartsTheOverlayOnce) {
  Guide().guideStep = 202;
  EXPECT_TRUE(Guide().checkGuideState(0));
  // The first call left the showing flag set, so this one starts nothing, even with a different
  // argument.
  EXPECT_FALSE(Guide().checkGuideState(1));
  // Started once, at the stage list (sub-step 2, then counted past it).
  const auto stage = eng::Object::FindObjectOfType<GuideCopy1_2>();
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->subStep, 3);

  // After the step is done the next one starts.
  Guide().FinishedStep(GuideManager::GUIDE_COPY1_2);
  // FinishedStep both moved the step on and cleared the flag; without the cleared flag this call
  // would return false like the second one above.
  EXPECT_TRUE(Guide().checkGuideState(1));
  const auto talk = eng::Object::FindObjectOfType<GuideCopy1_2_End>();
  ASSERT_TRUE(talk);
  EXPECT_EQ(talk->subStep, 1);
  // The finished lesson's script still exists and its sub-step has not moved, so the new start
  // went to a separate script.
  EXPECT_EQ(stage->subStep, 3);
}

// At steps 0 and 900 there is no lesson to start, so the check returns false. It raises the flag
// all the same, so the flag alone does not prove that an overlay is on screen.
TEST_F(GuideManagerTest, NoOverlayAtTheStartAndTheEndButTheFlagStaysSet) {
  for (const int32_t step : {0, 900}) {
    Guide().guideShowing = false;
    Guide().guideStep = step;
    EXPECT_FALSE(Guide().checkGuideState(1)) << step;
    EXPECT_TRUE(Guide().guideShowing) << step;
  }
  EXPECT_FALSE(eng::Object::FindObjectOfType<GuideBasic>());
}

TEST_F(GuideManagerTest, TimeOutKeepsOnlyTheTeamDrivenSteps) {
  struct Case {
    int32_t step, keep;
    bool stillShowing;
  };
  // The flag survives a timeout when keep is 1 and the step is 101, 102 or 107. Step 108 loses it
  // even with keep 1, and keep 0 clears it for 101 and 107 too.
  const Case cases[] = {{107, 1, true},  {101, 1, true},  {102, 1, true},
                        {108, 1, false}, {101, 0, false}, {107, 0, false}};
  for (const auto& c : cases) {
    Guide().guideStep = c.step;
    Guide().guideShowing = true;
    Guide().guideTimeOut(c.keep);
    EXPECT_EQ(Guide().guideShowing, c.stillShowing) << c.step << " keep " << c.keep;
  }
}

TEST_F(GuideManagerTest, PreludeAndEnd) {
  EXPECT_EQ(Guide().guideStep, 0);
  EXPECT_TRUE(Guide().needPrelude());
  EXPECT_FALSE(Guide().isEnd());
  Guide().guideStep = 900;
  EXPECT_FALSE(Guide().needPrelude());
  EXPECT_TRUE(Guide().isEnd());
  // The end is matched exactly, not as a threshold: 901 lies past 900 and still does not count as
  // the end.
  Guide().guideStep = 901;
  EXPECT_FALSE(Guide().isEnd());
}

TEST_F(GuideManagerTest, SelectedTemplateIsKeptInThePreferences) {
  Guide().init();
  EXPECT_EQ(Guide().selectedTempletID(), 0);
  Guide().SetTempletID(1002);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(GuideManager::SelectedTempletIdKey), 0), 1002);

  // A new instance reads it back; a cached 0 re-reads the preference.
  eng::Object::Destroy(eng::Ref<eng::Object>(Guide().gameObject()));
  // The step lets the destruction take effect, so that the next lookup yields a new manager with
  // an empty cache.
  world.Step();
  EXPECT_EQ(Guide().selectedTempletID(), 1002);
  Guide().init();
  // The stored value changes behind the manager's back; the cached 1002 is nonzero and therefore
  // still wins.
  eng::PlayerPrefs::SetInt(std::string(GuideManager::SelectedTempletIdKey), 1003);
  EXPECT_EQ(Guide().selectedTempletID(), 1002);
  Guide().SetselectedTempletID(0);
  // Written after the cache is zeroed, so the 1003 read next can come from nowhere but the
  // preference.
  eng::PlayerPrefs::SetInt(std::string(GuideManager::SelectedTempletIdKey), 1003);
  EXPECT_EQ(Guide().selectedTempletID(), 1003);
}

TEST_F(GuideManagerTest, OneInstanceThatSurvivesSceneLoads) {
  eng::Scenes::Register("First", [] {});
  eng::Scenes::Register("Second", [] { eng::GameObject::Create("SecondRoot"); });
  world.Boot("First");
  const eng::Ref<GuideManager> guide = GuideManager::get_Instance();
  EXPECT_EQ(guide->gameObject()->name(), GuideManager::ObjectName);
  EXPECT_EQ(GuideManager::get_Instance(), guide);
  guide->guideStep = 108;
  guide->guideShowing = true;

  eng::Application::LoadLevel("Second");
  world.Step();
  // Proves that the second scene really loaded; otherwise the survival checks below would pass
  // without testing anything.
  ASSERT_TRUE(world.At("SecondRoot"));
  ASSERT_TRUE(guide);
  EXPECT_EQ(GuideManager::get_Instance(), guide);
  EXPECT_EQ(guide->guideStep, 108);
  EXPECT_TRUE(guide->guideShowing);
}

// An existing component is adopted in preference to creating a new object, which the name shows:
// "Placed", not the manager's own object name.
TEST_F(GuideManagerTest, FindsAnInstanceAlreadyInTheScene) {
  eng::Scenes::Register("WithGuide", [] { eng::GameObject::Create("Placed")->AddComponent<GuideManager>(); });
  world.Boot("WithGuide");
  EXPECT_EQ(GuideManager::get_Instance()->gameObject()->name(), "Placed");
}

}  // namespace

namespace {

class GuidePulseTest : public ::testing::Test {
 protected:
  eng::test::World world;
};

TEST_F(GuidePulseTest, ButtonPulsesUntilStopped) {
  const auto button = eng::GameObject::Create("Button");
  GuideManager& guide = *GuideManager::get_Instance();
  guide.CheckFlashBtn(button);
  guide.CheckFlashBtn(button);  // the same tween is set up again
  ASSERT_EQ(button->GetComponents<TweenScale>().size(), 1u);
  const auto tween = button->GetComponent<TweenScale>();
  EXPECT_EQ(tween->style, UITweener::Style::PingPong);
  EXPECT_EQ(tween->duration, 0.5f);

  // The peak is sampled over many frames because the scale swings back and forth. It must pass
  // 1.05, to show that the button moves, and stay within 1.1 plus a small allowance for float
  // rounding.
  float largest = 0;
  for (int i = 0; i < 32; ++i) {
    world.Step();
    largest = std::max(largest, button->transform()->localScale().x);
  }
  EXPECT_GT(largest, 1.05f);
  EXPECT_LE(largest, 1.1f + 1e-5f);

  guide.CheckStopFlashBtn(button);
  // Stopping restores the scale at once, before another frame runs.
  EXPECT_EQ(button->transform()->localScale().x, 1.0f);
  // The component is gone after a few frames, and the scale staying at 1 shows that no leftover
  // tween writes to it.
  world.Steps(4);
  EXPECT_FALSE(button->GetComponent<TweenScale>());
  EXPECT_EQ(button->transform()->localScale().y, 1.0f);
  guide.CheckStopFlashBtn(button);  // nothing left to stop
}

}  // namespace

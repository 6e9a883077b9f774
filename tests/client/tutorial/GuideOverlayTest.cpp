/*
 * These tests open the tutorial overlay window on its own and call its methods directly, without a
 * lesson script. They check where the arrow lands for a target, how the mask, the arrow and the
 * window switch each other on and off, and which text the tip and speaker labels show. The tip
 * text also depends on the template selected in the tutorial manager, which the last test sets
 * before each tip.
 */
#include <gtest/gtest.h>

#include <string>

#include "TutorialWorld.h"
#include "engine/BoxCollider.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "tutorial/GuidePlayer.h"

namespace {

class GuideOverlayTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the world exists before the window is opened; the
  // player script is then taken from that window.
  GuideOverlayTest() : window(TutorialWorld::Open(std::string(GuidePlayer::kWindowName))) {
    player = window->GetComponent<GuidePlayer>();
  }
  TutorialWorld world;
  eng::Ref<eng::GameObject> window;
  eng::Ref<GuidePlayer> player;
};

// The base position is the target's local position plus the collider's centre plus half its
// height: y is 60 + 10 + 40 / 2 = 90, and x stays 50.
TEST_F(GuideOverlayTest, TheArrowStandsOnTheTopOfTheTargetSummedUpItsHierarchy) {
  const auto grandparent = eng::GameObject::Create("Grandparent");
  grandparent->transform()->SetLocalPosition({100, 200, 0});
  const auto parent = eng::GameObject::Create("Parent");
  parent->transform()->SetParent(grandparent->transform(), false);
  parent->transform()->SetLocalPosition({5, 5, 0});
  const auto target = eng::GameObject::Create("Target");
  target->transform()->SetParent(parent->transform(), false);
  target->transform()->SetLocalPosition({50, 60, 0});
  auto box = target->AddComponent<eng::BoxCollider>();
  box->center = {0, 10, 0};
  box->size = {100, 40, 0};

  struct Case {
    void (GuidePlayer::*place)(eng::Ref<eng::GameObject>);
    eng::Vector3 expected;
  };
  // PS adds the parent's (5, 5) and gives (55, 95). GS adds the grandparent's (100, 200) but skips
  // the parent, giving (150, 290). GPS adds both: (155, 295).
  const Case cases[] = {{&GuidePlayer::SetRowPositionS, {50, 90, 0}},
                        {&GuidePlayer::SetRowPositionPS, {55, 95, 0}},
                        {&GuidePlayer::SetRowPositionGS, {150, 290, 0}},
                        {&GuidePlayer::SetRowPositionGPS, {155, 295, 0}}};
  for (const Case& c : cases) {
    // The arrow starts hidden and at double scale, so the checks below show that placing it also
    // resets its scale and turns it on.
    player->SetRowActive(false);
    player->row->transform()->SetLocalScale({2, 2, 2});
    (player.get()->*c.place)(target);
    EXPECT_EQ(player->row->transform()->localPosition(), c.expected);
    EXPECT_EQ(player->row->transform()->localScale(), eng::Vector3::one());
    EXPECT_TRUE(player->row->activeSelf());
  }

  // Without a collider there is nothing to point at.
  const auto bare = eng::GameObject::Create("Bare");
  // Hidden first, because the cases above left the arrow on; a failed placement must not show it.
  player->SetRowActive(false);
  player->SetRowPositionS(bare);
  EXPECT_FALSE(player->row->activeSelf());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "no BoxCollider"), 1u);
}

// Mask and arrow are alternatives: turning the mask on leaves the arrow off, and turning it off
// brings the arrow up. To have neither, DisableRowZhao is needed.
TEST_F(GuideOverlayTest, MaskAndArrowAndTheOverlayItself) {
  player->SetZhaoActive(true);
  EXPECT_TRUE(player->zhao->activeSelf());
  EXPECT_FALSE(player->row->activeSelf());
  player->SetZhaoActive(false);
  EXPECT_TRUE(player->row->activeSelf());
  player->DisableRowZhao();
  EXPECT_FALSE(player->zhao->activeSelf());
  EXPECT_FALSE(player->row->activeSelf());

  player->SetZhaoActive(true);
  player->SetPlayerActive(false);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(player->zhao->activeSelf());  // untouched
  player->SetPlayerActive(true);
  EXPECT_TRUE(window->activeSelf());
  // Showing the window again clears the mask that hiding it had left on, so a caller must choose
  // mask or arrow after SetPlayerActive(true), not before.
  EXPECT_FALSE(player->zhao->activeSelf());
  EXPECT_FALSE(player->row->activeSelf());

  // The two positions move the speech panel inside the mask, up to y 150 or down to y -100; the
  // mask is off at this point and need not be shown.
  player->SetZhaoPosition2();
  const auto speech = player->zhao->transform()->Find(GuidePlayer::kSpeechPanelChild);
  EXPECT_EQ(speech->localPosition(), eng::Vector3(0, 150, 0));
  player->SetZhaoPosition1();
  EXPECT_EQ(speech->localPosition(), eng::Vector3(0, -100, 0));

  int calls = 0;
  player->ButtonNextStep();  // no callback: nothing
  player->nextStepCallback = [&] { ++calls; };
  player->ButtonNextStep();
  EXPECT_EQ(calls, 1);
}

TEST_F(GuideOverlayTest, TipsNameTheSelectedCard) {
  // Tip 3050 contains {0}, which is filled with the name of the selected template's card, so the
  // selection has to come before ShowLabel.
  GuideManager::get_Instance()->SetTempletID(1016);
  player->ShowLabel(3050);
  EXPECT_EQ(player->tipLabel->text(), "Welcome, traveller! Storm Sage will fight at your side.");
  // The speaker label takes its name from the template passed in, while SetZhaoPlayer puts a fixed
  // speaker name there.
  player->SetPlayer(1016);
  EXPECT_EQ(player->nameLabel->text(), "Storm Sage");
  player->SetZhaoPlayer();
  EXPECT_EQ(player->nameLabel->text(), GuidePlayer::kGuideSpeakerName);

  // A template without rows (0 included): as written, with a warning.
  for (const int32_t templateId : {0, 4242}) {
    GuideManager::get_Instance()->SetTempletID(templateId);
    player->ShowLabel(3050);
    EXPECT_EQ(player->tipLabel->text(), "Welcome, traveller! {0} will fight at your side.") << templateId;
  }
  // One warning for each of the two templates without a name, 0 and 4242.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "shows unformatted"), 2u);
  // Text given directly bypasses the formatting, so its placeholder stays as typed.
  player->ShowLabel_temp("{1} as it is");
  EXPECT_EQ(player->tipLabel->text(), "{1} as it is");

  player->PlayCopyGuide();
  EXPECT_TRUE(player->copyGuide->activeSelf());
  player->StopCopyGuide();
  EXPECT_FALSE(player->copyGuide->activeSelf());
}

}  // namespace

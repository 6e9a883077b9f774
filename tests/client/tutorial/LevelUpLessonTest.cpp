// The level-up lesson over the real screens against the local game server: from the team tab's
// level-up button through the card picker twice to the feed and home.
#include <gtest/gtest.h>

#include "LessonWorld.h"
#include "core/roots/BoxManager.h"
#include "ngui/UIDraggablePanel.h"
#include "protocol/messages/CSCardCombining.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/SelectHeroController.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideCopy1_5.h"
#include "tutorial/GuideUpdate.h"

namespace {

namespace msg = kelgame::message;
using Index = MainUILogic::ChildIndex;
using Arrow = GuideBasic::Arrow;
using W = LessonWorld;

// The tests look this request up in the server's record: the lesson that runs through expects
// exactly one, the refused feed expects none.
constexpr int32_t kCSCardCombining = 20026;

// Screen() and Picker() look their window up on every call rather than keeping it, because the
// lesson moves back and forth between the two.
class LevelUpLessonTest : public ::testing::Test {
 protected:
  static eng::Ref<CardUpdateController> Screen() { return W::Window<CardUpdateController>(Index::Update); }
  static eng::Ref<SelectHeroController> Picker() { return W::Window<SelectHeroController>(Index::CultivateSelect); }
  // Uses the looked-up lesson unchecked, so call it only while GuideUpdate is the running lesson;
  // once the home button has been tapped, GuideCopy1_5 has taken its place.
  int32_t SubStep() const { return W::Lesson<GuideUpdate>()->subStep; }
  // Taps and lets the lesson's waits end; the lesson's sub-step moved by `advances`.
  void TapAndFlow(const eng::Ref<eng::GameObject>& target, int32_t advances) {
    // Read before the tap because the handler itself may move the lesson; the difference covers
    // both the tap and the waits after it.
    const int32_t before = SubStep();
    // A fatal failure here returns from this helper only, and the caller runs on. That is why the
    // tests ask HasFailure() after the walk.
    ASSERT_TRUE(world.Tap(target));
    world.Flow();
    EXPECT_EQ(SubStep(), before + advances);
  }

  // Enters at step 109 and follows the lesson up to its arrow on the feed button; the picked
  // target's template.
  int32_t ToTheFeedButton() {
    // The checks in this method are EXPECT only: gtest's fatal assertions need a void function,
    // and this one returns the template id.
    EXPECT_TRUE(W::Speaking(3064, LessonWorld::kLeaderTemplate));
    EXPECT_TRUE(world.Next());
    world.Flow();
    const auto update = WorldScreensWorld::Team()->getGuideUpdateButton();
    EXPECT_TRUE(W::Pointing(update, Arrow::PS));
    // The screen's showing and the button's handler both move the lesson.
    TapAndFlow(update, 2);
    EXPECT_EQ(W::Current(), Index::Update);
    EXPECT_TRUE(W::Pointing(Screen()->getGuideCardItem(), Arrow::PS));

    TapAndFlow(Screen()->getGuideCardItem(), 1);
    EXPECT_EQ(W::Current(), Index::CultivateSelect);
    const auto target = Picker()->getGuideCardItem();
    EXPECT_TRUE(W::Pointing(target, Arrow::GS));
    EXPECT_FALSE(Picker()->dragPanel->enabled()) << "the picker's list is frozen";
    // The item's object name is the card's GUID in decimal. The template is resolved before the
    // tap, while the picker is still the open window.
    const int32_t picked = W::Model().GetUserCardByGUID(std::stoll(target->name()))->templateID;
    // The pick and the screen shown again: once each.
    TapAndFlow(target, 2);
    EXPECT_EQ(W::Current(), Index::Update);
    // The freeze lasts only as long as the choice: the pick lifts it, and opening the picker again
    // for the material sets it anew.
    EXPECT_TRUE(Picker()->dragPanel->enabled());
    EXPECT_EQ(W::Guide().selectedTempletID(), picked);
    EXPECT_TRUE(W::Pointing(Screen()->getGuideMaterialItem(), Arrow::PS));

    TapAndFlow(Screen()->getGuideMaterialItem(), 1);
    const auto material = Picker()->getGuideMaterialItem();
    EXPECT_TRUE(W::Pointing(material, Arrow::GS));
    EXPECT_FALSE(Picker()->dragPanel->enabled());
    // Unlike the target, a material is not taken by the tap alone: the arrow moves on to the
    // picker's own confirm button, and the update window is expected only after that second tap.
    TapAndFlow(material, 1);
    EXPECT_TRUE(W::Pointing(Picker()->getGuideConfirmButton(), Arrow::PS));
    TapAndFlow(Picker()->getGuideConfirmButton(), 1);
    EXPECT_EQ(W::Current(), Index::Update);
    EXPECT_TRUE(W::Pointing(Screen()->getGuideConfirmButton(), Arrow::S));
    return picked;
  }

  LessonWorld world;
};

// Follows the feed through three separate events: the tap hides the overlay and sends the request,
// the reply brings the speech, and the home button finishes the step. The step is checked after
// each of the last two, so finishing it early fails here.
TEST_F(LevelUpLessonTest, TheLessonFeedsThePickedCardAndEndsOnlyAtTheHomeButton) {
  world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_4));
  ASSERT_EQ(W::Guide().guideStep, GuideManager::GUIDE_UPDATE);
  const int32_t picked = ToTheFeedButton();
  ASSERT_FALSE(HasFailure());

  ASSERT_TRUE(world.Tap(Screen()->getGuideConfirmButton()));
  // Checked before Flow() so that it is the tap that must hide the overlay, not something that
  // comes with the reply.
  EXPECT_TRUE(W::Hidden());
  ASSERT_TRUE(world.Flow());
  const auto feeds = world.server.Sent(kCSCardCombining);
  ASSERT_EQ(feeds.size(), 1u);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSCardCombining>(feeds[0]).Hero_cardguid(),
            W::Model().curUpdateCard->cardGuid);
  EXPECT_TRUE(W::Speaking(3065, LessonWorld::kLeaderTemplate));
  EXPECT_NE(W::Overlay()->tipLabel->text().find(W::NameOf(picked)), std::string::npos);
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_UPDATE) << "the reply alone does not end the step";

  ASSERT_TRUE(world.Next());
  world.Flow();
  const auto home = WorldScreensWorld::Bar()->getHomeButton();
  EXPECT_TRUE(W::Pointing(home, Arrow::PS));
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_UPDATE);
  ASSERT_TRUE(world.Tap(home));
  // There is no Flow() between the tap and these checks: the step, the window and the next lesson
  // must all have changed by the time the tap returns.
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_COPY1_5);
  EXPECT_EQ(W::Current(), Index::Main);
  EXPECT_TRUE(W::Lesson<GuideCopy1_5>()) << "the team tab starts the next lesson";
}

// The feed button moves the lesson on even when the feed is refused, so the lesson stands at
// STEP_11 with no request on its way and the step unfinished.
TEST_F(LevelUpLessonTest, AFeedRefusedByItsChecksLeavesTheLessonWaitingForAReply) {
  Player p = world.Newcomer(GuideManager::GUIDE_COPY1_4);
  // Set before Enter() so that the player comes in without money; the lesson up to the feed button
  // runs as usual, and only the feed itself is turned down.
  p.money = 0;
  world.Enter(p);
  ToTheFeedButton();
  ASSERT_FALSE(HasFailure());
  TapAndFlow(Screen()->getGuideConfirmButton(), 1);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(),
            QvGame::Table::TableManager::GetPopupByID(CardUpdateController::kMoneyShortPopup)->get_Content());
  // The box is closed first, then the world runs on, so that a late request or speech would have
  // time to show before the checks below.
  BoxManager::removeMessage();
  world.Steps(32);
  EXPECT_TRUE(world.server.Sent(kCSCardCombining).empty());
  EXPECT_TRUE(W::Hidden()) << "no speech without the reply";
  EXPECT_EQ(SubStep(), GuideUpdate::STEP_11);
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_UPDATE);
}

}  // namespace

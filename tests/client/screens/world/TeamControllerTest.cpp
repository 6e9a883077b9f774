/*
 * Checks the team tab of the main scene against a player model filled by hand, with no server
 * behind it. The fixture writes cards, team and badge counts into the shared Obj_MyselfPlayer,
 * then a test boots the scene and reads labels, sprites and active flags back from the tab.
 * Redrawing is provoked by switching to the Hero window and back to Main, because showing the tab
 * is the moment it compares its slots with the model. The same switch drives the tutorial tests,
 * where showing the tab advances or starts a lesson.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "WorldScreensWorld.h"
#include "core/PlayerPrefsX.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/TeamCards.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/GiftWindow.h"
#include "tables/TableManager.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using Index = MainUILogic::ChildIndex;

// Builds an owned card with just the fields these tests need. The id is what teamCards refers to,
// so a card counts as a team member when its id stands in a slot.
std::shared_ptr<UserCardItem> Owned(int64_t id, int32_t templateId, int32_t level, int32_t star) {
  auto card = std::make_shared<UserCardItem>();
  card->cardGuid = id;
  card->templateID = templateId;
  card->level = level;
  card->star = star;
  return card;
}

// The model is a singleton that outlives a test, so the constructor writes each field the tests
// rely on again. It does not boot the scene: a test calls Boot itself, after announcing any log
// lines that booting will cause.
class TeamControllerTest : public ::testing::Test {
 protected:
  TeamControllerTest() {
    auto* me = Obj_MyselfPlayer::GetMe();
    me->level = 1;
    // The limit shown after the slash of the cost label, as in "14/30".
    me->leadership = 30;
    // Cards 11 and 12 fill the first two slots; 13 and 14 are owned but outside the team, which
    // leaves 14 free to join in a later case.
    me->cardBagList = {Owned(11, 1391, 5, 2), Owned(12, 1009, 3, 4), Owned(13, 1012, 1, 1), Owned(14, 1190, 9, 3)};
    // Slot 2 names a card no longer owned: it shows empty and counts nothing.
    me->teamCards = {11, 12, 99, -1, -1};
    // One open quest shows the task badge with the count "1", while zero unread mails hide the
    // mail badge, so both sides of the badge rule are covered.
    me->noGetQuest = 1;
    me->noReadMail = 0;
  }
  eng::Ref<TeamController> Boot() {
    world.BootMainScene();
    return WorldScreensWorld::Team();
  }
  // Looks at the content child and not at the slot object, since an empty slot hides its content
  // only.
  static bool ContentShown(const eng::Ref<TeamController>& team, size_t slot) {
    return team->teamSlots[slot]->transform()->Find(TeamController::SlotContentChild)->gameObject()->activeSelf();
  }
  // Usage counts live in the player preferences under a key made from the id; a key never written
  // reads as 0.
  static int32_t Usage(int32_t id) { return eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(id)); }

  // Members are built before the constructor's body runs, so the world is already set up when the
  // body writes the model.
  WorldScreensWorld world;
};

TEST_F(TeamControllerTest, ShowsTheOwnedTeamCardsTheirCostAndFightValue) {
  const auto team = Boot();
  ASSERT_TRUE(team);
  EXPECT_TRUE(ContentShown(team, 0));
  EXPECT_TRUE(ContentShown(team, 1));
  // Slot 2 holds id 99, which no owned card has, and slots 3 and 4 hold -1; the three must look
  // the same.
  for (size_t slot : {2u, 3u, 4u}) EXPECT_FALSE(ContentShown(team, slot)) << slot;
  const auto level =
      team->teamSlots[1]->transform()->Find(TeamController::SlotContentChild)->Find(TeamController::SlotLevelChild);
  EXPECT_EQ(WorldScreensWorld::Text(level->gameObject()), "3");
  EXPECT_EQ(WorldScreensWorld::Text(team->costLabel), "14/30");  // 1391 costs 8, 1009 costs 6
  const int32_t fight = Obj_MyselfPlayer::GetMe()->GetFightValue();
  // Rules out a pass in which the label and the model merely agree on zero.
  EXPECT_GT(fight, 0);
  EXPECT_EQ(WorldScreensWorld::Text(team->powerLabel), std::to_string(fight));
  EXPECT_TRUE(team->taskBadge->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(team->taskBadge->transform()->Find(TeamController::BadgeCountChild)->gameObject()),
            "1");
  EXPECT_FALSE(team->mailBadge->activeSelf());
}

// The tab draws its slots again only when their cards changed; each change made while another
// window shows is on the slots when the tab shows again.
TEST_F(TeamControllerTest, ShowingTheTabAgainDrawsTheTeamAsItIsNow) {
  using Me = Obj_MyselfPlayer;
  // The expected frame follows the star in the card table for the template, not the star stored on
  // the owned card: card 11 has star 2 of its own, yet its frame is looked up through 1391.
  const auto frameOf = [](int32_t templateId) {
    return UserCardItem::cardLargeFrameNames[static_cast<size_t>(
        QvGame::Table::TableManager::GetCardByID(templateId)->get_Star())];
  };
  struct Case {
    const char* change;
    // A plain function pointer is enough because the changes capture nothing and get the player as
    // their argument.
    void (*apply)(Me&);
    // What each slot shows after it: the level label, "" for an empty slot; and slot 0's card.
    std::array<std::string, 5> levels;
    int32_t leaderTemplate;
  };
  const Case cases[] = {
      {"nothing", [](Me&) {}, {"5", "3", "", "", ""}, 1391},
      {"leader and member swapped",
       [](Me& me) {
         me.teamCards = {12, 11, 99, -1, -1};
       },
       {"3", "5", "", "", ""},
       1009},
      {"a member added", [](Me& me) { me.teamCards[3] = 14; }, {"5", "3", "", "9", ""}, 1391},
      {"the leader levelled", [](Me& me) { me.cardBagList[0]->level = 6; }, {"6", "3", "", "", ""}, 1391},
      {"the leader evolved", [](Me& me) { me.cardBagList[0]->templateID = 1012; }, {"5", "3", "", "", ""}, 1012},
      {"a member sold", [](Me& me) { me.cardBagList.erase(me.cardBagList.begin() + 1); }, {"5", "", "", "", ""}, 1391},
  };
  // The evolved leader keeps level 5, so the frame is what tells the new card from the old. Were
  // both templates framed alike, that case would pass without a redraw.
  ASSERT_NE(frameOf(1391), frameOf(1012));
  const auto team = Boot();
  ASSERT_TRUE(team);
  const auto root = WorldScreensWorld::MainRoot();
  auto* me = Obj_MyselfPlayer::GetMe();
  // Each case changes the fixture's team, drawn by the showing before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Hiding the tab first makes the next showing draw the fixture's team again, so every case
    // starts from the same picture and not from what the last one left.
    root->ActiveWindow(Index::Hero);
    // The cards are rebuilt, not just reordered, because earlier cases change a card in place or
    // erase it. The cases also index this list by position, so its order matters.
    me->cardBagList = {Owned(11, 1391, 5, 2), Owned(12, 1009, 3, 4), Owned(13, 1012, 1, 1), Owned(14, 1190, 9, 3)};
    me->teamCards = {11, 12, 99, -1, -1};
    root->ActiveWindow(Index::Main);
    root->ActiveWindow(Index::Hero);
    // The change has to be made while the tab is hidden; otherwise the case would not show that
    // the next showing picks it up.
    ASSERT_FALSE(team->gameObject()->activeSelf());
    c.apply(*me);
    root->ActiveWindow(Index::Main);
    for (size_t slot = 0; slot < c.levels.size(); ++slot) {
      const auto content = team->teamSlots[slot]->transform()->Find(TeamController::SlotContentChild);
      EXPECT_EQ(content->gameObject()->activeSelf(), !c.levels[slot].empty()) << slot;
      if (!c.levels[slot].empty()) {
        EXPECT_EQ(WorldScreensWorld::Text(content->Find(TeamController::SlotLevelChild)->gameObject()), c.levels[slot])
            << slot;
      }
    }
    const auto frame = team->teamSlots[0]
                           ->transform()
                           ->Find(TeamController::SlotContentChild)
                           ->Find(TeamController::SlotFrameChild)
                           ->gameObject()
                           ->GetComponent<UISprite>();
    EXPECT_EQ(frame->spriteName(), frameOf(c.leaderTemplate));
    // The expected cost is worked out from the changed model: with card 14 added it is 8 + 6 + 4,
    // so "18/30", and with card 12 sold it is "8/30".
    EXPECT_EQ(WorldScreensWorld::Text(team->costLabel),
              std::to_string(TeamCards::TeamCost(me->cardBagList, me->teamCards)) + "/30");
  }
}

TEST_F(TeamControllerTest, ButtonsCountTheirUsageAndOpenTheirWindow) {
  struct Case {
    std::string_view button;
    bool tutorial;
    int32_t usage;  // 0: none counted
    Index opens;
  };
  // One button may count under different ids: the leader slot uses 50 normally and 11 in the
  // tutorial. Strengthen and Update count nothing in the tutorial, and the shop button counts
  // nothing here.
  const Case cases[] = {
      {TeamController::MailButtonChild, false, 49, Index::Mail},
      {TeamController::EvolutionButtonChild, false, 46, Index::Evolution},
      {TeamController::HeroButtonChild, false, 44, Index::Hero},
      {TeamController::TaskButtonChild, false, 47, Index::TaskInfo},
      {TeamController::StrengthenButtonChild, false, 48, Index::CardStrengthen},
      {TeamController::StrengthenButtonChild, true, 0, Index::CardStrengthen},
      {TeamController::UpdateButtonChild, false, 45, Index::Update},
      {TeamController::UpdateButtonChild, true, 0, Index::Update},
      {TeamController::SlotChildren[0], false, 50, Index::SelectHeader},
      {TeamController::SlotChildren[0], true, 11, Index::SelectHeader},
      {TeamController::SlotChildren[1], false, 51, Index::SelectMember},
      {TeamController::SlotChildren[2], true, 13, Index::SelectMember},
      {TeamController::ShopButtonChild, false, 0, Index::Purchase},
  };
  // The mailbox asks for its list as it opens; no server answers here.
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  Boot();
  // The task list and the purchase screen ask for their lists, and this world has no server.
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  const auto root = WorldScreensWorld::MainRoot();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.tutorial ? " in the tutorial" : ""));
    // Clears the counts of the case before, so a single tap must read exactly 1.
    eng::PlayerPrefs::DeleteAll();
    root->ReturnToMainUI();
    // A tutorial step whose lessons these buttons do not touch.
    GuideManager::get_Instance()->guideStep = c.tutorial ? GuideManager::GUIDE_COPY2_1 : GuideManager::GUIDE_END;
    const auto team = WorldScreensWorld::Team();
    ASSERT_TRUE(world.Tap(team->transform()->Find(c.button)->gameObject()));
    // Checks all the ids, not just the expected one, so a tap counted under a second id fails too.
    // With usage 0 every one of them must stay at 0.
    for (int32_t id : {11, 13, 44, 45, 46, 47, 48, 49, 50, 51}) EXPECT_EQ(Usage(id), id == c.usage ? 1 : 0) << id;
    EXPECT_EQ(root->getCurrentWindowIndex(), c.opens);
    // A window's list request ends, sent again once, before the next button opens another window
    // that asks.
    EXPECT_TRUE(world.StepUntil([] {
      const auto& sender = card_net::NetworkSender::Instance();
      // Settled alone is not enough: the last request must also have left the Sent stage, or its
      // error could fall into the next case.
      return sender.settled() && sender.last().stage != card_net::NetworkSender::Stage::Sent;
    }));
  }
}

TEST_F(TeamControllerTest, GiftButtonPlacesTheGiftWidgetOnTheTab) {
  const auto team = Boot();
  ASSERT_TRUE(world.Tap(team->transform()->Find(TeamController::GiftButtonChild)->gameObject()));
  EXPECT_EQ(team->GetComponentsInChildren<GiftWindow>().size(), 1u);
  // The gift button differs from the others: the widget becomes a child of the tab and the current
  // window stays Main.
  EXPECT_EQ(WorldScreensWorld::MainRoot()->getCurrentWindowIndex(), Index::Main);
}

TEST_F(TeamControllerTest, ShowingTheTabMovesTheTeamLessonsOn) {
  Boot();
  const auto root = WorldScreensWorld::MainRoot();
  auto guide = GuideManager::get_Instance();
  // Steps 103 to 105 finish when the tab shows.
  for (const int32_t step : {103, 104, 105}) {
    guide->guideStep = step;
    // Marks a lesson as running, so that showing the tab moves it on and does not start one.
    guide->guideShowing = true;
    root->ActiveWindow(Index::Hero);
    root->ActiveWindow(Index::Main);
    EXPECT_EQ(guide->guideStep, GuideManager::Successor(step, step)) << step;
    // Successor could hand back the step it was given, and then the line above would hold without
    // any progress.
    EXPECT_NE(guide->guideStep, step);
  }
  // While the overlay shows, the lesson of the step takes its next sub-step; other steps nothing.
  struct Case {
    int32_t step;
    int32_t leader, member, member2;
  };
  const Case cases[] = {{101, 1, 0, 0}, {102, 0, 1, 0}, {107, 0, 0, 1}, {109, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    guide->guideStep = c.step;
    guide->guideShowing = true;
    // All three lessons start from 5, so the one that belongs to the step must read 6 and a
    // wrongly advanced one shows up as well.
    GuideLeader::get_Instance()->subStep = 5;
    GuideMember::get_Instance()->subStep = 5;
    GuideMember2::get_Instance()->subStep = 5;
    root->ActiveWindow(Index::Hero);
    root->ActiveWindow(Index::Main);
    EXPECT_EQ(GuideLeader::get_Instance()->subStep, 5 + c.leader);
    EXPECT_EQ(GuideMember::get_Instance()->subStep, 5 + c.member);
    EXPECT_EQ(GuideMember2::get_Instance()->subStep, 5 + c.member2);
  }
}

TEST_F(TeamControllerTest, ShowingTheTabWithNoLessonRunningStartsTheStepsLesson) {
  Boot();
  const auto root = WorldScreensWorld::MainRoot();
  auto guide = GuideManager::get_Instance();
  guide->guideStep = GuideManager::GUIDE_LEADER;
  guide->guideShowing = false;
  // Searches the live scene objects, which proves that the lesson found further down was started
  // by showing the tab.
  EXPECT_FALSE(eng::Object::FindObjectOfType<GuideLeader>());
  root->ActiveWindow(Index::Hero);
  root->ActiveWindow(Index::Main);
  const auto lesson = eng::Object::FindObjectOfType<GuideLeader>();
  ASSERT_TRUE(lesson) << "the director started the leader lesson";
  EXPECT_TRUE(guide->guideShowing);
  EXPECT_EQ(lesson->subStep, 1);
  // Showing the tab again while it runs moves it on instead of starting it again.
  root->ActiveWindow(Index::Hero);
  root->ActiveWindow(Index::Main);
  EXPECT_EQ(lesson->subStep, 2);
}

}  // namespace

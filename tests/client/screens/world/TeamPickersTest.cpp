/*
 * Drives the leader and member pickers without a server: the windows are opened through the main
 * root, and the reply handlers are called directly with success or failure. A successful reply
 * leads back to the team tab, and showing that tab advances a running lesson once more, so the
 * expected sub-steps combine both effects. The remaining tests cover the anchors the lessons point
 * at, the freezing of the list, and rows whose name leads to no owned card.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorldScreensWorld.h"
#include "core/ObjectNames.h"
#include "core/roots/UiEdits.h"
#include "engine/Transform.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/world/SelectTeamHeaderController.h"
#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamListRow.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using Index = MainUILogic::ChildIndex;

std::shared_ptr<UserCardItem> PickerOwned(int64_t id, int32_t templateId, int32_t level, int32_t star) {
  auto card = std::make_shared<UserCardItem>();
  card->cardGuid = id;
  card->templateID = templateId;
  card->level = level;
  card->star = star;
  return card;
}

// The pickers over a model built here: team 11 (1001) and 12 (1009), three cards outside.
class TeamPickersTest : public ::testing::Test {
 protected:
  // The model is complete before the scene boots, so the first drawing of the tab already sees
  // this team.
  TeamPickersTest() {
    auto* me = Obj_MyselfPlayer::GetMe();
    me->leadership = 30;
    me->bagMax = 40;
    // The bag order deliberately differs from the shown order: the leader, 11, stands second here,
    // while the pickers put the team first.
    me->cardBagList = {PickerOwned(13, 1190, 2, 2), PickerOwned(11, 1001, 1, 1), PickerOwned(12, 1009, 3, 4),
                       PickerOwned(14, 1016, 4, 3), PickerOwned(15, 1002, 1, 2)};
    me->teamCards = {11, 12, -1, -1, -1};
    world.BootMainScene();
    root = WorldScreensWorld::MainRoot();
  }
  // Opens the window by the root's own call, with no tap on a slot, so no button usage is
  // involved.
  eng::Ref<SelectTeamMemberController> Members() {
    root->LoadSelectMemberWindow();
    return root->getController(Index::SelectMember)->GetComponent<SelectTeamMemberController>();
  }
  eng::Ref<SelectTeamHeaderController> Leader() {
    root->LoadSelectHeaderWindow();
    return root->getController(Index::SelectHeader)->GetComponent<SelectTeamHeaderController>();
  }
  template <class C>
  static eng::Ref<eng::GameObject> Row(const eng::Ref<C>& picker, int64_t id) {
    // Rows are named by their card id in decimal, so a lookup by name finds the card's row; an id
    // without a row on the page gives an empty reference.
    const auto found = picker->grid->transform()->Find(std::to_string(id));
    return found ? found->gameObject() : eng::Ref<eng::GameObject>();
  }

  WorldScreensWorld world;
  eng::Ref<MainUILogic> root;
};

TEST_F(TeamPickersTest, TogglesAndTheConfirmReplyMoveTheMemberLessonsOn) {
  // Sub-steps advanced by a toggle, then in all once the confirm's reply opened the team tab
  // (which moves the running lesson on by itself as well).
  struct Case {
    int32_t step;
    int32_t member, member2;
    int32_t memberAfter, member2After;
  };
  // At GUIDE_MEMBER the sub-step goes from 5 to 6 with the toggle and to 7 after the reply. At
  // GUIDE_MEMBER2 the toggle also gives 6, but the reply adds two and ends at 8. Other steps leave
  // both lessons at 5.
  const Case cases[] = {{GuideManager::GUIDE_MEMBER, 1, 0, 2, 0},
                        {GuideManager::GUIDE_MEMBER2, 0, 1, 0, 3},
                        {GuideManager::GUIDE_COPY1_4, 0, 0, 0, 0},
                        {GuideManager::GUIDE_END, 0, 0, 0, 0}};
  auto guide = GuideManager::get_Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    auto picker = Members();
    guide->guideStep = c.step;
    // Set after the window is open, so that only the tap and the reply can move the counts.
    GuideMember::get_Instance()->subStep = 5;
    GuideMember2::get_Instance()->subStep = 5;
    ASSERT_TRUE(world.Tap(Row(picker, 14)));
    EXPECT_EQ(GuideMember::get_Instance()->subStep, 5 + c.member);
    EXPECT_EQ(GuideMember2::get_Instance()->subStep, 5 + c.member2);
    // Stands in for the server's successful reply, since nothing answers here.
    picker->ChangeMemberDone(true);
    EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
    EXPECT_EQ(GuideMember::get_Instance()->subStep, 5 + c.memberAfter);
    EXPECT_EQ(GuideMember2::get_Instance()->subStep, 5 + c.member2After);
  }
}

TEST_F(TeamPickersTest, AFailedRequestLeavesThePickerOpen) {
  auto members = Members();
  // A failed reply must not close the window, so the player keeps the edit and can confirm again.
  members->ChangeMemberDone(false);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::SelectMember);
  auto leader = Leader();
  leader->SelectHeaderDone(false);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::SelectHeader);
  // At the leader step the reply too opens the team tab, where the lesson goes on.
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_LEADER;
  GuideLeader::get_Instance()->subStep = 5;
  leader->SelectHeaderDone(true);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
  EXPECT_EQ(GuideLeader::get_Instance()->subStep, 6);
}

TEST_F(TeamPickersTest, TheLessonsAnchorsAndListFreeze) {
  auto members = Members();
  EXPECT_EQ(members->getGuideItem(), Row(members, 13)) << "the row of template 1190";
  EXPECT_FALSE(members->getGuideItem2());
  EXPECT_EQ(members->getGuideConfirmButton()->name(), SelectTeamMemberController::ConfirmButtonChild);
  members->SetPanelListEnable(false);
  EXPECT_FALSE(members->dragPanel->enabled());
  members->SetPanelListEnable(true);
  EXPECT_TRUE(members->dragPanel->enabled());
  // At either end of the list a drag hardly moves it.
  members->scrollBar->SetValue(0.0f);
  // The drag scale follows the scroll position only when a frame runs, so each new value needs a
  // step before it is read.
  world.Step();
  EXPECT_FLOAT_EQ(members->dragPanel->scale.y, UiEdits::kEndDragScale);
  members->scrollBar->SetValue(0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(members->dragPanel->scale.y, 1.0f);

  auto leader = Leader();
  // The first row after the leader's, kept for the window's life.
  const auto first = leader->getGuideItem();
  // Card 11 leads and takes the first row, so the first row after it belongs to member 12.
  EXPECT_EQ(first, Row(leader, 12));
  root->ReturnToMainUI();
  Leader();
  EXPECT_EQ(leader->getGuideItem(), first);
}

TEST_F(TeamPickersTest, RowsNamedByNoNumberOrACardNoLongerOwnedDoNothing) {
  auto picker = Members();
  const auto row = Row(picker, 14);
  ASSERT_TRUE(row);
  auto* me = Obj_MyselfPlayer::GetMe();
  std::erase_if(me->cardBagList, [](const auto& card) { return card->cardGuid == 14; });  // sold meanwhile
  // The row is still there but its card is gone from the bag, so the tap must not put id 14 into a
  // slot.
  picker->SelectMember(row);
  row->SetName("x14");
  picker->SelectMember(row);
  const std::array<int64_t, 5> unchanged{11, 12, -1, -1, -1};
  EXPECT_EQ(me->teamCards, unchanged);
  // A name that is not wholly a number gives no id, which differs from the valid number -1 read
  // next.
  EXPECT_EQ(ObjectNames::IdOf(row), std::nullopt);
  row->SetName("-1");
  EXPECT_EQ(ObjectNames::IdOf(row), -1);
  // This is 2^32 + 1; an id cut to 32 bits would come back as 1.
  row->SetName("4294967297");
  EXPECT_EQ(ObjectNames::IdOf(row), 4294967297);
}

}  // namespace

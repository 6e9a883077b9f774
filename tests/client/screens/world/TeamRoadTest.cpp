/*
 * Runs the team tab and both pickers against a local game server, from login to the stored team.
 * Each test taps its way through the windows and then compares three views of the team: the
 * client's model, the list sent in the change request, and the team the server holds. The member
 * picker edits the model at each tap but sends only on confirm, while the leader picker sends as
 * soon as a row is tapped. Replies arrive over several frames, so a test steps the world until the
 * window changes or the sender is idle before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LocalGameServer.h"
#include "WorldScreensWorld.h"
#include "core/ObjectNames.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/TeamCards.h"
#include "protocol/messages/CSChangeMember.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/SelectTeamHeaderController.h"
#include "screens/world/SelectTeamMemberController.h"
#include "screens/world/TeamListRow.h"
#include "tables/TableManager.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;
using Team = std::array<int64_t, 5>;
namespace msg = kelgame::message;

// Message ids used to pick one kind of request out of those the server has received.
constexpr int32_t kCSChangeMember = 20024;
constexpr int32_t kCSFriendsList = 20032;

// The usual local options, with the prepared guest account switched on.
ServerOptions ReadyGuests() {
  ServerOptions options = LocalGameServer::Options();
  options.readyGuest = true;
  return options;
}

// The server's ready guest logged in and its main scene up, against the local game server
// over loopback: team 1001, 1002, 1003, 1004, 1008 (cost 20 of 38) and 20 cards outside it.
class TeamRoadTest : public ::testing::Test {
 protected:
  // The order matters: the login gives the account, the fetch fills the model from it, and only
  // then is the scene booted on that model. EXPECT is used because gtest's ASSERT macros return
  // from the function, which a constructor does not allow.
  TeamRoadTest() : server(ReadyGuests()) {
    EXPECT_TRUE(server.LogIn(world));
    EXPECT_TRUE(server.FetchUserInfo(world));
    world.BootMainScene();
    root = WorldScreensWorld::MainRoot();
  }

  // The list exactly as it was sent, five entries with -1 for each empty slot.
  static std::vector<int64_t> SentTeam(const GameServer::Request& r) {
    return LocalGameServer::Parsed<msg::CSChangeMember>(r).cardguidListList();
  }
  static Team ModelTeam() { return Obj_MyselfPlayer::GetMe()->teamCards; }
  // The server keeps filled slots only, so a team of three is a list of three here, while the
  // model still has five entries padded with -1.
  std::vector<int64_t> ServerTeam() { return server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID)->team; }
  // The id of the first owned card of the template outside the team (in bag order).
  static int64_t Spare(int32_t templateId, int32_t level = -1) {
    // Reads the live model, so the answer changes with the team: once one card of a template has
    // joined, the next call returns another one.
    const auto* me = Obj_MyselfPlayer::GetMe();
    for (const auto& card : me->cardBagList)
      if (card->templateID == templateId && (level < 0 || card->level == level) &&
          std::find(me->teamCards.begin(), me->teamCards.end(), card->cardGuid) == me->teamCards.end())
        return card->cardGuid;
    // A function that returns a value cannot use ASSERT, so the failure is recorded and -1, which
    // matches no card, is returned.
    ADD_FAILURE() << "no spare card of template " << templateId;
    return -1;
  }
  template <class C>
  eng::Ref<C> Open(std::string_view slot) {
    // Goes through the real slot button of the tab, as a player would.
    EXPECT_TRUE(world.Tap(WorldScreensWorld::Team()->transform()->Find(slot)->gameObject()));
    // The type asked for decides which window is looked up: the member controller means the member
    // picker and any other type the leader picker. The slot tapped has to fit that type.
    const auto window =
        root->getController(std::is_same_v<C, SelectTeamMemberController> ? Index::SelectMember : Index::SelectHeader);
    return window ? window->template GetComponent<C>() : eng::Ref<C>();
  }
  template <class C>
  static eng::Ref<eng::GameObject> Row(const eng::Ref<C>& picker, int64_t id) {
    // Finds a row by its decimal card id among the rows of the current page; a card on another
    // page gives an empty reference.
    const auto found = picker->grid->transform()->Find(std::to_string(id));
    return found ? found->gameObject() : eng::Ref<eng::GameObject>();
  }
  template <class C>
  static std::vector<int64_t> RowIds(const eng::Ref<C>& picker) {
    std::vector<int64_t> ids;
    const auto grid = picker->grid->transform();
    // Child order is the order on screen. The optional is dereferenced directly, so every row must
    // bear a number as its name.
    for (int i = 0; i < grid->childCount(); ++i) ids.push_back(*ObjectNames::IdOf(grid->GetChild(i)->gameObject()));
    return ids;
  }
  // What a player can tell about a row, compared as one value. The fades are compared exactly,
  // which works because 0.5 and 1.0 have exact float forms.
  struct RowState {
    bool checked;
    bool enabled;
    float fade;
    std::string cost;
    bool operator==(const RowState&) const = default;
  };
  static RowState StateOf(const eng::Ref<eng::GameObject>& row) {
    return {TeamListRow::IsChecked(row), row->GetComponent<UIImageButton>()->isEnabled(),
            TeamListRow::Part(row, TeamListRow::FadeChild)->GetComponent<UISprite>()->alpha(),
            WorldScreensWorld::Text(TeamListRow::Part(row, TeamListRow::CostChild))};
  }
  // The text depends on whether the cost fits as well as on the number, so comparing it also
  // checks how the cost is marked.
  static std::string Cost(int32_t cost, bool fits) { return TeamListRow::CostText(cost, fits); }

  WorldScreensWorld world;
  LocalGameServer server;
  eng::Ref<MainUILogic> root;
};

TEST_F(TeamRoadTest, TheTeamTabShowsTheServersTeam) {
  const auto team = WorldScreensWorld::Team();
  ASSERT_TRUE(team);
  const auto* me = Obj_MyselfPlayer::GetMe();
  // This local hides the fixture's server for the rest of the test, so below it the name means the
  // list of ids.
  const std::vector<int64_t> server = ServerTeam();
  // Stops here if the list is shorter, because the loop indexes it by slot.
  ASSERT_EQ(server.size(), 5u);
  for (size_t slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(me->teamCards[slot], server[slot]) << slot;
    const auto content = team->teamSlots[slot]->transform()->Find(TeamController::SlotContentChild);
    EXPECT_TRUE(content->gameObject()->activeSelf()) << slot;
    EXPECT_EQ(WorldScreensWorld::Text(content->Find(TeamController::SlotLevelChild)->gameObject()), "1") << slot;
  }
  // The costs of the five cards in slot order are 3 + 4 + 3 + 5 + 5.
  EXPECT_EQ(WorldScreensWorld::Text(team->costLabel), "20/38");
  EXPECT_EQ(WorldScreensWorld::Text(team->powerLabel), std::to_string(me->GetFightValue()));
  // The guest's quest count is not fixed by the test, so the badge is compared with the model's
  // number.
  EXPECT_EQ(team->taskBadge->activeSelf(), me->noGetQuest > 0);
  EXPECT_FALSE(team->mailBadge->activeSelf());  // no mail yet
}

TEST_F(TeamRoadTest, TheFriendsButtonOpensTheListAfterTheServersReply) {
  const auto bar = WorldScreensWorld::Bar();
  ASSERT_TRUE(world.Tap(bar->bottomBarParts[1]->transform()->Find(MainController::FriendButtonChild)->gameObject()));
  // The usage is counted at the tap itself, before any reply.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(MainUILogic::kFriendUsage)), 1);
  // The tap only sends the request, and the window waits for the list, so the index must still be
  // Main at this point.
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main) << "not before the list came";
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Friend; }));
  EXPECT_EQ(server.Sent(kCSFriendsList).size(), 1u);
}

TEST_F(TeamRoadTest, TheMemberPickerListsTheTeamFirstAndGuardsTheCostLimit) {
  const Team team = ModelTeam();
  auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[1]);
  ASSERT_TRUE(picker);
  EXPECT_EQ(WorldScreensWorld::Text(picker->costLabel), "20/38");
  // The leader is not counted, so a full team of five shows 4.
  EXPECT_EQ(WorldScreensWorld::Text(picker->memberCountLabel), "4");
  // The 5 team cards and the 20 others, against the bag's size.
  EXPECT_EQ(WorldScreensWorld::Text(picker->bagCountLabel), "25/125");
  EXPECT_FALSE(WorldScreensWorld::Bar()->bottomBarParts[0]->activeSelf()) << "the bottom bar hides";

  // Leader, members in slot order, then cost down, template up, level down (20 a page).
  const auto* me = Obj_MyselfPlayer::GetMe();
  // The team comes first whatever its cards cost; the sorted rest is appended below until the page
  // is full.
  std::vector<int64_t> expected(team.begin(), team.end());
  // Each pair takes one card. Where a pair occurs twice, as 1016 at level 8 does, the search in
  // the expected list skips the card already taken, so the second pair gets the second card in bag
  // order. The 5 team cards and 15 pairs make up the page of 20.
  for (const auto& [templateId, level] : std::vector<std::pair<int32_t, int32_t>>{{1021, 40},
                                                                                  {1021, 12},
                                                                                  {1020, 10},
                                                                                  {1391, 15},
                                                                                  {1009, 50},
                                                                                  {1004, 15},
                                                                                  {1008, 10},
                                                                                  {1012, 10},
                                                                                  {1016, 8},
                                                                                  {1016, 8},
                                                                                  {1390, 1},
                                                                                  {1002, 7},
                                                                                  {1002, 6},
                                                                                  {1389, 1},
                                                                                  {1389, 1}})
    for (const auto& card : me->cardBagList)
      if (card->templateID == templateId && card->level == level &&
          std::find(expected.begin(), expected.end(), card->cardGuid) == expected.end() &&
          std::find(team.begin(), team.end(), card->cardGuid) == team.end()) {
        expected.push_back(card->cardGuid);
        break;
      }
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(RowIds(picker), expected);

  // Four members: every other card is off, its cost in the normal colour; the leader is fixed.
  EXPECT_EQ(StateOf(Row(picker, team[0])), (RowState{true, false, 0.5f, Cost(3, true)}));
  EXPECT_EQ(StateOf(Row(picker, team[4])), (RowState{true, true, 1.0f, Cost(5, true)}));
  // The two candidates lie on either side of the limit: 1020 costs 23 and 1021 costs 24, while 23
  // are free once 1008 has left.
  const int64_t fits = Spare(1020);
  const int64_t exceeds = Spare(1021, 40);
  EXPECT_EQ(StateOf(Row(picker, fits)), (RowState{false, false, 0.5f, Cost(23, true)}));

  // Member 1008 out (cost 15): 1020 (23) brings it exactly to 38, 1021 (24) goes over.
  ASSERT_TRUE(world.Tap(Row(picker, team[4])));
  // Taking 1008 out frees its cost of 5 and one place, and the rows are judged again at once with
  // no request to the server.
  EXPECT_EQ(WorldScreensWorld::Text(picker->costLabel), "15/38");
  EXPECT_EQ(WorldScreensWorld::Text(picker->memberCountLabel), "3");
  EXPECT_EQ(StateOf(Row(picker, team[4])), (RowState{false, true, 1.0f, Cost(5, true)}));
  EXPECT_EQ(StateOf(Row(picker, fits)), (RowState{false, true, 1.0f, Cost(23, true)}));
  // 15 + 24 is 39 and over 38, so this row stays off and its cost is now marked as too high.
  // Before the removal it was off for want of a free place.
  EXPECT_EQ(StateOf(Row(picker, exceeds)), (RowState{false, false, 0.5f, Cost(24, false)}));
  EXPECT_FALSE(world.Tap(Row(picker, exceeds))) << "a dimmed row takes no tap";
  ASSERT_TRUE(world.Tap(Row(picker, fits)));
  EXPECT_EQ(WorldScreensWorld::Text(picker->costLabel), "38/38");
  // The new card takes the slot that 1008 left, since that is the first free one.
  EXPECT_EQ(ModelTeam(), (Team{team[0], team[1], team[2], team[3], fits}));
  EXPECT_TRUE(server.Sent(kCSChangeMember).empty()) << "nothing is stored before the confirm";

  // Confirm stores the five slots; the team tab then shows the server's team.
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamMemberController::ConfirmButtonChild)->gameObject()));
  // The button still accepts the second tap, so it is the request already under way that must keep
  // a second one from being sent.
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamMemberController::ConfirmButtonChild)->gameObject()));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Main; }));
  const auto sent = server.Sent(kCSChangeMember);
  ASSERT_EQ(sent.size(), 1u) << "a second confirm in flight sends nothing";
  EXPECT_EQ(SentTeam(sent[0]), (std::vector<int64_t>{team[0], team[1], team[2], team[3], fits}));
  EXPECT_EQ(ServerTeam(), (std::vector<int64_t>{team[0], team[1], team[2], team[3], fits}));
  // The model already held this team before the confirm; the check shows that the reply did not
  // alter it.
  EXPECT_EQ(ModelTeam(), (Team{team[0], team[1], team[2], team[3], fits}));
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Team()->costLabel), "38/38");
  EXPECT_TRUE(WorldScreensWorld::Bar()->bottomBarParts[0]->activeSelf());
}

TEST_F(TeamRoadTest, MembersRemovedAndConfirmedLeaveEmptySlotsOnTheTab) {
  const Team team = ModelTeam();
  auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[2]);
  // Member 1002 (slot 1) out: the members close up.
  ASSERT_TRUE(world.Tap(Row(picker, team[1])));
  // Slots never keep a gap: when slot 1 empties, the later members each move down one and -1 fills
  // the end.
  EXPECT_EQ(ModelTeam(), (Team{team[0], team[2], team[3], team[4], -1}));
  ASSERT_TRUE(world.Tap(Row(picker, team[3])));
  EXPECT_EQ(ModelTeam(), (Team{team[0], team[2], team[4], -1, -1}));
  // Two of one template can both be members.
  const int64_t a = Spare(1016);
  // Card a takes the first free slot, 3. It must join before the next lookup, as that is what
  // makes Spare pass over it.
  ASSERT_TRUE(world.Tap(Row(picker, a)));
  const int64_t b = Spare(1016);
  ASSERT_TRUE(world.Tap(Row(picker, b)));
  EXPECT_EQ(ModelTeam(), (Team{team[0], team[2], team[4], a, b}));
  // Both cards leave again, so the confirm sends a team of three with two empty slots.
  ASSERT_TRUE(world.Tap(Row(picker, b)));
  ASSERT_TRUE(world.Tap(Row(picker, a)));
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamMemberController::ConfirmButtonChild)->gameObject()));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Main; }));
  ASSERT_EQ(server.Sent(kCSChangeMember).size(), 1u);
  EXPECT_EQ(SentTeam(server.Sent(kCSChangeMember)[0]), (std::vector<int64_t>{team[0], team[2], team[4], -1, -1}));
  // The empty slots were sent as -1 but are not stored, so the server's list has three entries.
  EXPECT_EQ(ServerTeam(), (std::vector<int64_t>{team[0], team[2], team[4]}));
  const auto tab = WorldScreensWorld::Team();
  // The tab must show the first three slots filled and hide the content of the last two.
  for (size_t slot = 0; slot < 5; ++slot)
    EXPECT_EQ(tab->teamSlots[slot]->transform()->Find(TeamController::SlotContentChild)->gameObject()->activeSelf(),
              slot < 3)
        << slot;
  EXPECT_EQ(WorldScreensWorld::Text(tab->costLabel), "11/38");  // 3 + 3 + 5
}

TEST_F(TeamRoadTest, CancelRestoresTheSlotsAndSendsNothing) {
  const Team team = ModelTeam();
  auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[1]);
  ASSERT_TRUE(world.Tap(Row(picker, team[2])));
  // With 1003 out the cost is 17, and 1391 adds 8 for 25 of 38, so its row is enabled and takes
  // the tap.
  ASSERT_TRUE(world.Tap(Row(picker, Spare(1391))));
  ASSERT_TRUE(world.Tap(Row(picker, team[1])));
  // Makes sure the taps did change the model, as otherwise the restored team below would prove
  // nothing.
  EXPECT_NE(ModelTeam(), team);
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamMemberController::CancelButtonChild)->gameObject()));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
  EXPECT_EQ(ModelTeam(), team);
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Team()->costLabel), "20/38");
  // Gives a request that was wrongly queued by the cancel a few frames to reach the server before
  // the count is read.
  world.Steps(5);
  EXPECT_TRUE(server.Sent(kCSChangeMember).empty());
}

TEST_F(TeamRoadTest, ARefusedTeamKeepsTheEditAndTheWindowOpen) {
  // The model allows more than the server: 1021 in place of 1008 makes 39 of the server's 38.
  Obj_MyselfPlayer::GetMe()->leadership = 40;
  // Only the client's limit was raised. Without 1008 the cost is 15, and 15 + 24 makes 39: within
  // the client's 40, so the row can be tapped, but above the server's 38.
  const Team team = ModelTeam();
  auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[1]);
  ASSERT_TRUE(world.Tap(Row(picker, team[4])));
  const int64_t over = Spare(1021, 40);
  ASSERT_TRUE(world.Tap(Row(picker, over)));
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamMemberController::ConfirmButtonChild)->gameObject()));
  // The server's refusal (leadership) shows its pop-up and logs it.
  world.ExpectLog(eng::LogType::Error, "server error 68");
  // The window is meant to stay open, so there is no window change to wait for; the idle sender
  // marks the end of the exchange.
  ASSERT_TRUE(world.StepUntil([&] { return !card_net::NetworkSender::Instance().busy; }));
  world.Steps(5);
  EXPECT_EQ(server.Sent(kCSChangeMember).size(), 1u);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::SelectMember);
  // Model and server differ on purpose after a refusal: the client keeps the edit for another try
  // and the server keeps its old team.
  EXPECT_EQ(ModelTeam(), (Team{team[0], team[1], team[2], team[3], over}));
  EXPECT_EQ(ServerTeam(), std::vector<int64_t>(team.begin(), team.end()));
}

TEST_F(TeamRoadTest, ATeamTheServerDoesNotStoreIsToldAndTheServersTeamComesBack) {
  struct Case {
    const char* name;
    // Makes the change that names the card the server no longer has.
    std::function<void(int64_t gone)> change;
  };
  const Case cases[] = {
      {"leader picker",
       [this](int64_t gone) {
         // Tapping a row in this picker sends the change at once, so no confirm follows.
         auto picker = Open<SelectTeamHeaderController>(TeamController::SlotChildren[0]);
         ASSERT_TRUE(world.Tap(Row(picker, gone)));
       }},
      {"member picker",
       [this](int64_t gone) {
         // Here the tap only edits the model, and the confirm sends it.
         auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[1]);
         ASSERT_TRUE(world.Tap(Row(picker, gone)));
         ASSERT_TRUE(
             world.Tap(picker->transform()->Find(SelectTeamMemberController::ConfirmButtonChild)->gameObject()));
       }},
  };
  // Taken from the pop-up table, so the test does not depend on the wording.
  const std::string refusal = QvGame::Table::TableManager::GetPopupByID(TeamCards::kRefusedPopup)->get_Content();
  // A team of four, so that the member picker adds into an empty slot.
  Player four = *server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID);
  four.team.pop_back();
  server.PutPlayer(four);
  // The server's player was replaced behind the client's back; the fetch brings the shortened team
  // into the model, where the fifth slot becomes -1.
  ASSERT_TRUE(server.FetchUserInfo(world));
  ASSERT_EQ(ModelTeam()[4], -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root->ReturnToMainUI();
    const Team before = ModelTeam();
    // The card went on the server (another device sold it): the client still lists it.
    const int64_t gone = Spare(1016);
    // Works on a copy of the stored player and puts it back. The client hears nothing of it, so
    // its picker still offers the card.
    Player stored = *server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID);
    stored.cards.erase(std::find_if(stored.cards.begin(), stored.cards.end(),
                                    [&](const Player::Card& card) { return card.id == gone; }));
    server.PutPlayer(stored);
    // The server's record covers the whole test, so each case compares with the count taken before
    // its own change.
    const size_t sent = server.Sent(kCSChangeMember).size();
    // An ASSERT inside the change leaves only that lambda; this wrapper makes its failure end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(c.change(gone));
    ASSERT_TRUE(world.StepUntil([&] { return !card_net::NetworkSender::Instance().busy; }));
    ASSERT_EQ(server.Sent(kCSChangeMember).size(), sent + 1);
    // The window closes here, unlike after a refusal for cost, since the edit names a card that
    // cannot be stored.
    EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), refusal);
    EXPECT_EQ(ModelTeam(), before) << "the server's team, with no trace of the refused card";
    // The server lists four ids, so the model's fifth entry, -1, is left out of the comparison.
    EXPECT_EQ(std::vector<int64_t>(before.begin(), before.begin() + 4), ServerTeam());
    // Closes the message, so that the next case starts with no box open.
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  }
  // The next change is the server's to store, and it does.
  const Team team = ModelTeam();
  auto picker = Open<SelectTeamHeaderController>(TeamController::SlotChildren[0]);
  ASSERT_TRUE(world.Tap(Row(picker, team[1])));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Main; }));
  // The first member becomes leader and the old leader leaves, so the team of four shrinks to
  // three.
  EXPECT_EQ(ServerTeam(), (std::vector<int64_t>{team[1], team[2], team[3]}));
  // A stored team brings up no message, so the refusal pop-up is tied to the refusal alone.
  EXPECT_FALSE(BoxManager::getCurrentBox());
}

TEST_F(TeamRoadTest, InTheTutorialTheConfirmCountsItsUsage) {
  auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[1]);
  // Set once the picker is open, so the tap on the slot ran outside this step and only the confirm
  // falls under it.
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_COPY1_4;
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamMemberController::ConfirmButtonChild)->gameObject()));
  EXPECT_EQ(eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(SelectTeamMemberController::kConfirmGuideUsage)), 1);
  // Lets the reply arrive, so the test does not end with a request under way.
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Main; }));
}

TEST_F(TeamRoadTest, TheLeaderPickerStoresTheNewLeaderAtOnce) {
  // Team [L, A, B, -1, -1]: B leads, L leaves.
  auto* me = Obj_MyselfPlayer::GetMe();
  const Team full = ModelTeam();
  // Changed in the model only; the server still holds all five until the picker sends the new
  // team.
  me->teamCards = {full[0], full[1], full[2], -1, -1};
  auto picker = Open<SelectTeamHeaderController>(TeamController::SlotChildren[0]);
  ASSERT_TRUE(picker);
  const auto ids = RowIds(picker);
  ASSERT_GE(ids.size(), 3u);
  // The leader's row comes first and the members follow in slot order, ahead of the other cards.
  EXPECT_EQ((std::vector<int64_t>{ids[0], ids[1], ids[2]}), (std::vector<int64_t>{full[0], full[1], full[2]}));
  const auto leader = Row(picker, full[0]);
  EXPECT_EQ(StateOf(leader), (RowState{true, false, 0.5f, Cost(3, true)}));
  // The leader's own checkbox is off too, not just the row's button, so it cannot be unticked
  // directly.
  EXPECT_FALSE(TeamListRow::Part(leader, TeamListRow::CheckChild)->GetComponent<UICheckbox>()->enabled());
  EXPECT_TRUE(TeamListRow::Part(leader, TeamListRow::MarkContainerChild)->activeSelf());
  // The cost after the change: 10 - 3 + own; 1021 (24) fits 38 here, as does every card.
  EXPECT_EQ(StateOf(Row(picker, Spare(1021, 40))), (RowState{false, true, 1.0f, Cost(24, true)}));
  // The leader skill's name; 1390 has none.
  EXPECT_EQ(WorldScreensWorld::Text(TeamListRow::Part(Row(picker, full[1]), TeamListRow::LeaderSkillChild)),
            "Vanguard");
  EXPECT_EQ(WorldScreensWorld::Text(TeamListRow::Part(Row(picker, Spare(1390)), TeamListRow::LeaderSkillChild)), "");

  ASSERT_TRUE(world.Tap(Row(picker, full[2])));
  // The model changes at the tap, before the reply: the third card moves to the front, the second
  // keeps slot 1 and the old leader drops out.
  EXPECT_EQ(ModelTeam(), (Team{full[2], full[1], -1, -1, -1}));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Main; }));
  const auto sent = server.Sent(kCSChangeMember);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(SentTeam(sent[0]), (std::vector<int64_t>{full[2], full[1], -1, -1, -1}));
  // The reply is in by now, and the server's list has replaced its five old ids with these two.
  EXPECT_EQ(ServerTeam(), (std::vector<int64_t>{full[2], full[1]}));
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Team()->costLabel), "7/38");  // 3 + 4
}

TEST_F(TeamRoadTest, TheLeaderPickerDimsCardsOverTheLimit) {
  // A full team of cost 20: a non-member costs 20 - 3 + its own, so 1021 (24) would make 41.
  auto picker = Open<SelectTeamHeaderController>(TeamController::SlotChildren[0]);
  const auto over = Row(picker, Spare(1021, 40));
  // 41 is above the limit of 38, so the row is dimmed, its cost is marked and the tap below is
  // refused.
  EXPECT_EQ(StateOf(over), (RowState{false, false, 0.5f, Cost(24, false)}));
  EXPECT_FALSE(world.Tap(over));
  // 1020 (23) makes 40 too; a member (20 - 3) always fits.
  EXPECT_EQ(StateOf(Row(picker, Spare(1020))), (RowState{false, false, 0.5f, Cost(23, false)}));
  // A member's cost is already part of the 20, so making it leader only takes the old leader's 3
  // away and leaves 17.
  EXPECT_EQ(StateOf(Row(picker, ModelTeam()[4])), (RowState{false, true, 1.0f, Cost(5, true)}));
  // Back changes nothing.
  ASSERT_TRUE(world.Tap(picker->transform()->Find(SelectTeamHeaderController::BackButtonChild)->gameObject()));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
  EXPECT_TRUE(server.Sent(kCSChangeMember).empty());
}

TEST_F(TeamRoadTest, EachPickerWorksOnTheOwnedCardsAndItsPreviewClosesAtATap) {
  auto* me = Obj_MyselfPlayer::GetMe();
  // A generic lambda, because the two pickers are unrelated types here that share the members used
  // below.
  const auto check = [&](const auto& picker) {
    ASSERT_TRUE(picker);
    // The list order sorts the owned-card list itself.
    EXPECT_EQ(picker->sourceCards, &me->cardBagList);
    const auto ids = RowIds(picker);
    ASSERT_FALSE(ids.empty());
    const auto picture = TeamListRow::Part(Row(picker, ids[0]), TeamListRow::PictureChild);
    // The second round shows that a closed preview can be opened again.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(world.Tap(picture)) << round;
      EXPECT_TRUE(world.TapPreviewShut()) << round;
    }
    root->ReturnToMainUI();
    // The picker's pointer to the owned cards is checked one frame after the window has closed.
    world.Step();
    EXPECT_EQ(picker->sourceCards, nullptr);
  };
  check(Open<SelectTeamHeaderController>(TeamController::SlotChildren[0]));
  check(Open<SelectTeamMemberController>(TeamController::SlotChildren[1]));
}

TEST_F(TeamRoadTest, ACardIdAboveThirtyTwoBitsShowsItsOwnInformation) {
  const auto* me = Obj_MyselfPlayer::GetMe();
  // Looks for a card whose id is above 2^31, beyond what a signed 32-bit number can hold.
  const auto found = std::find_if(me->cardBagList.begin(), me->cardBagList.end(),
                                  [](const auto& card) { return card->cardGuid > (int64_t{1} << 31); });
  ASSERT_NE(found, me->cardBagList.end());
  // Copies the shared pointer: once the picker has sorted the list, the iterator may point at
  // another card.
  const auto wide = *found;  // the picker sorts the bag itself
  auto picker = Open<SelectTeamMemberController>(TeamController::SlotChildren[1]);
  // The wide card (1003, level 5) is on page 2, after 1001 at 20 and 3, before the two 1388.
  picker->GetComponent<BagItemsPage>()->OnDragonItemFinished(UIDraggablePanel::DragonMode::Next);
  EXPECT_EQ(RowIds(picker).size(), 5u);
  const auto row = Row(picker, wide->cardGuid);
  ASSERT_TRUE(row);
  ASSERT_TRUE(world.Tap(TeamListRow::Part(row, TeamListRow::PictureChild)));
  EXPECT_EQ(WorldScreensWorld::Text(TeamListRow::Part(row, TeamListRow::LevelChild)), "5");
  const auto box = BoxManager::getCurrentBox();
  // The card's information opens as a message box, and its labels must belong to this card; an id
  // cut to 32 bits would miss it.
  ASSERT_TRUE(box);
  const auto info = box->GetComponent<MessageBoxController>();
  EXPECT_EQ(WorldScreensWorld::Text(info->nameLabel), "Reed Archer");
  EXPECT_EQ(WorldScreensWorld::Text(info->levelLabel), "5" + std::string(MessageBoxController::kLevelSeparator) + "20");
}

}  // namespace

#pragma GCC diagnostic pop

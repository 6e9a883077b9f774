// The random player's model check: the client's view of the player against the local game
// server's look at the same account.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../client/screens/cards/CardScreensWorld.h"
#include "AccountCheck.h"
#include "battle/BattleRoundData.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "engine/Clock.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "screens/world/SelectTeamMemberController.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

std::vector<std::string> Fields(const std::vector<AccountCheck::Difference>& differences) {
  std::vector<std::string> fields;
  for (const auto& difference : differences) fields.push_back(difference.field);
  return fields;
}

// The server's ready guest logged in with its data fetched, against the local game server.
class AccountCheckTest : public ::testing::Test {
 protected:
  AccountCheckTest() : world(Ready()) {
    EXPECT_TRUE(server.LogIn(world));
    EXPECT_TRUE(server.FetchUserInfo(world));
  }
  static ServerOptions Ready() {
    ServerOptions options = LocalGameServer::Options();
    options.readyGuest = true;
    return options;
  }
  base::AccountView Seen() {
    std::string why;
    const auto view = AccountCheck::ServerView(why);
    EXPECT_TRUE(view) << why;
    return view.value_or(base::AccountView{});
  }
  Player Stored() {
    const auto player = server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID);
    EXPECT_TRUE(player);
    return player.value_or(Player{});
  }

  CardScreensWorld world;
  LocalGameServer& server = world.server;
};

TEST_F(AccountCheckTest, TheModelEqualsTheServerUntilTheServerAloneChangesAndTheFieldsThatDifferAreNamed) {
  EXPECT_TRUE(AccountCheck::Compare(AccountCheck::ClientView(false), Seen()).empty());
  Player changed = Stored();
  changed.money += 5;
  changed.team.pop_back();
  server.PutPlayer(changed);
  const auto differences = AccountCheck::Compare(AccountCheck::ClientView(false), Seen());
  EXPECT_EQ(Fields(differences), (std::vector<std::string>{"money", "team"}));
  ASSERT_EQ(differences.size(), 2u);
  EXPECT_EQ(differences[0].client, std::to_string(changed.money - 5));
  EXPECT_EQ(differences[0].server, std::to_string(changed.money));
  // The client's team keeps its fifth card, the server's does not.
  EXPECT_NE(differences[1].client, differences[1].server);
  EXPECT_EQ(differences[1].server.front(), '[');
}

// Both sides regain stamina on their own clocks: what the bar will show equals what the server
// will give, although the bar has not counted yet.
TEST_F(AccountCheckTest, StaminaRegainedOnBothClocksSinceTheLastReplyIsTheSame) {
  auto* me = Obj_MyselfPlayer::GetMe();
  const int32_t cap = QvGame::Table::TableManager::GetIdexperienceByID(me->level)->get_IDPhysicalValue();
  Player spent = Stored();
  spent.power = cap - 3;
  spent.powerTime = server.Now() - 2 * 300;
  server.PutPlayer(spent);
  me->power = cap - 3;
  GameManager::get_Instance()->powerClock = eng::Clock::Now() - std::chrono::seconds(2 * 300 + 10);
  const base::AccountView seen = Seen();
  EXPECT_EQ(seen.stamina, cap - 1);
  EXPECT_EQ(AccountCheck::ClientView(false).stamina, cap - 1);
  EXPECT_TRUE(AccountCheck::Compare(AccountCheck::ClientView(false), seen).empty());
}

// While a fight is open the model keeps the counters its reply brought for the close to apply.
TEST_F(AccountCheckTest, AnOpenFightIsComparedByTheCountersItsReplyBrought) {
  auto* me = Obj_MyselfPlayer::GetMe();
  Player fought = Stored();
  fought.power -= 4;
  server.PutPlayer(fought);
  me->battleRoundData = std::make_shared<Games::LogicObject::BattleRoundData>();
  auto& kept = me->battleRoundData->baseData;
  kept.SetMoney(me->money);
  kept.SetDollar(me->dollar);
  kept.SetLevel(me->level);
  kept.SetPower(fought.power);
  EXPECT_EQ(Fields(AccountCheck::Compare(AccountCheck::ClientView(false), Seen())),
            (std::vector<std::string>{"stamina"}));
  EXPECT_TRUE(AccountCheck::Compare(AccountCheck::ClientView(true), Seen()).empty());
}

// The member picker edits the model's team at once: until the edit is confirmed (stored) or
// cancelled (undone), the team is the player's and not yet the server's.
TEST_F(AccountCheckTest, AMemberPickersEditIsInEditUntilConfirmedOrCancelled) {
  using P = SelectTeamMemberController;
  world.BootMainScene();
  const auto root = WorldScreensWorld::MainRoot();
  ASSERT_TRUE(root);
  const auto open = [&] {
    root->LoadSelectMemberWindow();
    const auto window = root->getController(MainUILogic::ChildIndex::SelectMember);
    return window ? window->GetComponent<P>() : eng::Ref<P>();
  };
  auto* me = Obj_MyselfPlayer::GetMe();
  for (const std::string_view button : {P::CancelButtonChild, P::ConfirmButtonChild}) {
    const auto picker = open();
    ASSERT_TRUE(picker) << button;
    EXPECT_FALSE(AccountCheck::TeamInEdit()) << button;
    const int64_t last = me->teamCards[4];
    ASSERT_GE(last, 0) << button;
    picker->DontSelect(last);
    EXPECT_TRUE(AccountCheck::TeamInEdit()) << button;
    EXPECT_EQ(Fields(AccountCheck::Compare(AccountCheck::ClientView(false), Seen())),
              (std::vector<std::string>{"team"}))
        << button;
    ASSERT_TRUE(world.Tap(picker->transform()->Find(button)->gameObject())) << button;
    ASSERT_TRUE(world.Settle()) << button;
    EXPECT_FALSE(AccountCheck::TeamInEdit()) << button;
    EXPECT_TRUE(AccountCheck::Compare(AccountCheck::ClientView(false), Seen()).empty()) << button;
  }
  // The confirmed edit is the server's team now: the last slot is empty on both sides.
  EXPECT_EQ(me->teamCards[4], -1);
}

TEST_F(AccountCheckTest, WithoutASessionTheServerSaysItKnowsNoAccount) {
  card_net::HTTPClientAPI::setSessionId("");
  std::string why;
  EXPECT_FALSE(AccountCheck::ServerView(why));
  EXPECT_NE(why.find("404"), std::string::npos) << why;
}

}  // namespace

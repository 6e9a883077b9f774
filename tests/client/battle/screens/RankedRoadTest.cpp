/*
 * Drives the ranked-fight window against the local game server: its list and challenge buttons,
 * the scores and shop, the leader previews, and the way through the pre-battle screen into a
 * ranked fight. A test either hands the server a prepared list with AnswerList or lets it rank its
 * own accounts by their score; OpenRanked then opens the window and waits for the list. The
 * entries are looked up by account id with Item and read with Part and Challengeable. AnswerList
 * must come before OpenRanked, because its answer serves the next list request only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PreBattleWorld.h"
#include "core/SceneNames.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Application.h"
#include "ngui/UISprite.h"
#include "player/PVPPlayerInfo.h"
#include "protocol/messages/CSPVPBattleData.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/SCAskPVPList.h"
#include "tables/TableManager.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

namespace msg = kelgame::message;
using Ranked = PVPController;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;

constexpr int32_t kCSAskPVPList = 20081;
constexpr int32_t kCSPVPBattleData = 20022;

struct Entry {
  int64_t guid;
  int32_t rank;
};

class RankedRoadTest : public ::testing::Test {
 protected:
  // Unlike the stage tests, only the login is done: no stage or assist friend is chosen, so the
  // lent card is not among the cards sent to a ranked fight.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(world.LogIn()); }

  // The server's next list answers with these ranks (the own entry among them when listed).
  void AnswerList(int32_t ownRank, int32_t fightsLeft, const std::vector<Entry>& entries) {
    msg::SCAskPVPList list;
    list.SetNHeroRank(ownRank);
    list.SetNHeroPVPTimes(fightsLeft);
    list.SetNHeroScore(0);
    for (const auto& e : entries) {
      msg::PVPUserBaseData info;
      info.SetNGuid(e.guid);
      info.SetName("P" + std::to_string(e.rank));
      info.SetNTempleID(1002);
      // Every prepared entry has a leader at level 7, whoever it stands for. That differs from the
      // player's leader at 5 and from Ally's real card at 25, so a test can tell which source a
      // label was filled from.
      info.SetNLevel(7);
      info.SetNRank(e.rank);
      info.SetNFight(321);
      list.AddUserInfo(std::move(info));
    }
    // The prepared bytes replace the server's answer once; after that the server answers list
    // requests itself again.
    world.server.SetFault(
        kCSAskPVPList, Fault::Stored(static_cast<int32_t>(msg::MessageID::SCAskPVPList), list.ToByteArray()).Times(1));
  }
  // Opens window 38 afresh and waits for its list.
  eng::Ref<Ranked> OpenRanked() {
    auto root = world.MainRoot();
    // Returning to the main screen first closes whatever an earlier case left open, so that the
    // window asks for its list again.
    root->ReturnToMainUI();
    // Requests from earlier openings stay in the sent list, so the wait below is for the count to
    // grow, not for it to be above zero.
    const size_t asked = world.server.Sent(kCSAskPVPList).size();
    root->OnPVPWindow();
    // These are non-fatal checks because a fatal one cannot be used in a function that returns a
    // value. On failure the helper carries on, and it returns an empty reference if the window is
    // not there.
    EXPECT_TRUE(world.StepUntil([&] { return world.server.Sent(kCSAskPVPList).size() > asked; }));
    EXPECT_TRUE(world.Settle());
    world.Step();
    const auto window = root->getController(Index::PVP);
    return window ? window->GetComponent<Ranked>() : eng::Ref<Ranked>();
  }
  static eng::Ref<eng::GameObject> Item(const eng::Ref<Ranked>& screen, int64_t guid) {
    return PreBattleWorld::ChildOf(screen->grid, std::to_string(guid));
  }
  static std::string Part(const eng::Ref<eng::GameObject>& item, std::string_view name) {
    return WorldScreensWorld::Text(PreBattleWorld::ChildOf(item, name));
  }
  static bool Challengeable(const eng::Ref<eng::GameObject>& item) {
    return PreBattleWorld::ChildOf(item, Ranked::ItemChallengeButtonChild)->activeSelf();
  }

  PreBattleWorld world;
};

TEST_F(RankedRoadTest, ChallengeButtonsFollowTheRankRule) {
  struct Case {
    int32_t own;
    std::vector<int32_t> ranks;
    std::vector<bool> offered;
  };
  // Rank 10 is refused from 16 but allowed from 15, which marks the limit on both sides. From rank
  // 1 nothing is offered, as the ranks listed there are worse.
  const std::vector<Case> cases{
      {16, {10, 11, 15}, {false, true, true}},
      {15, {9, 10}, {false, true}},
      {1, {2, 3}, {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("own rank " + std::to_string(c.own));
    std::vector<Entry> entries;
    // The ids only have to be distinct, since the items are looked up by them; they belong to no
    // account on the server.
    for (size_t i = 0; i < c.ranks.size(); ++i) entries.push_back({900 + static_cast<int64_t>(i), c.ranks[i]});
    AnswerList(c.own, 3, entries);
    const auto screen = OpenRanked();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->items.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto item = Item(screen, entries[i].guid);
      ASSERT_TRUE(item) << i;
      EXPECT_EQ(Challengeable(item), c.offered[i]) << "rank " << c.ranks[i];
      EXPECT_EQ(Part(item, Ranked::ItemRankChild), std::to_string(c.ranks[i]));
    }
  }
}

TEST_F(RankedRoadTest, ScoresComeFromTheRankBandsAndAnUncoveredRankScoresZero) {
  // Bands: 1..10 500, 11..50 200, 51..200 100, 201..1000 50.
  AnswerList(2000, 3, {{901, 10}, {902, 11}, {903, 1000}, {904, 1001}});
  const auto screen = OpenRanked();
  EXPECT_EQ(WorldScreensWorld::Text(screen->scoreLabel), "0");
  EXPECT_EQ(Part(Item(screen, 901), Ranked::ItemScoreChild), "500");
  EXPECT_EQ(Part(Item(screen, 902), Ranked::ItemScoreChild), "200");
  EXPECT_EQ(Part(Item(screen, 903), Ranked::ItemScoreChild), "50");
  EXPECT_EQ(Part(Item(screen, 904), Ranked::ItemScoreChild), "0");
}

TEST_F(RankedRoadTest, TheOwnEntryAndStandingShowThePlayersOwnDataAndTheShopFollowsTheScore) {
  // Ally scores higher: Ally ranks 1 and the player 2.
  Player ally = *world.server.GetPlayer(world.allyId);
  // The server's record is copied, changed and put back whole. No prepared list is used in this
  // test, so the ranks come from these scores.
  ally.pvpScore = 50;
  world.server.PutPlayer(ally);
  struct Case {
    int32_t score;
    bool shop;
  };
  // The cheapest ranked-shop item costs 50.
  for (const auto& c : std::vector<Case>{{49, false}, {50, true}}) {
    SCOPED_TRACE(c.score);
    Player p = *world.server.GetPlayer(world.self);
    p.pvpScore = c.score;
    world.server.PutPlayer(p);
    const auto screen = OpenRanked();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->shopButton->activeSelf(), c.shop);
    if (!c.shop) continue;
    ASSERT_TRUE(world.Tap(screen->shopButton));
    EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::PvPShop);
  }
  Player p = *world.server.GetPlayer(world.self);
  // Back below Ally's 50, since the last pass left both at 50 and the ranks checked below need a
  // clear order.
  p.pvpScore = 10;
  world.server.PutPlayer(p);
  const auto screen = OpenRanked();
  const auto* me = Obj_MyselfPlayer::GetMe();
  EXPECT_TRUE(screen->heroInfoPanel->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(screen->rankLabel), "2");
  EXPECT_EQ(WorldScreensWorld::Text(screen->nameLabel), "Collector");
  EXPECT_EQ(WorldScreensWorld::Text(screen->timesLabel), "10");
  // This label shows what the rank is worth, not the points held: rank 2 is in the band of 1 to 10
  // and gives 500, while the player has 10 points.
  EXPECT_EQ(WorldScreensWorld::Text(screen->scoreLabel), "500");
  EXPECT_EQ(WorldScreensWorld::Text(screen->leaderLevelLabel), "5");
  EXPECT_EQ(WorldScreensWorld::Text(screen->fightValueLabel), std::to_string(me->GetFightValue()));
  ASSERT_EQ(screen->items.size(), 2u);
  const auto own = Item(screen, world.self);
  EXPECT_EQ(Part(own, Ranked::ItemNameChild), "Collector");
  EXPECT_EQ(Part(own, Ranked::ItemFightChild), std::to_string(me->GetFightValue()));
  EXPECT_EQ(Part(own, Ranked::ItemLevelChild), "5");
  EXPECT_FALSE(Challengeable(own));
  const auto other = Item(screen, world.allyId);
  EXPECT_EQ(Part(other, Ranked::ItemNameChild), "Ally");
  EXPECT_TRUE(Challengeable(other));
}

TEST_F(RankedRoadTest, InfoButtonsShowTheOpponentsLeaderAndOtherwiseTheOwnLeader) {
  // Both entries say level 7, but the player's own leader is at level 5, so a 5 on the own entry
  // shows that the client used its own card and not the list's data.
  AnswerList(5, 3, {{world.allyId, 3}, {world.self, 5}});
  const auto screen = OpenRanked();
  // The preview's level; a tap on the preview closes it.
  const auto levelShown = [&] {
    // The text has the level before a slash; without a slash the whole text is returned. Reading
    // also closes the preview, so each opened preview can be read once and the next tap finds the
    // window free again.
    const auto box = BoxManager::getCurrentBox();
    const auto c = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
    const std::string text = c ? WorldScreensWorld::Text(c->levelLabel) : std::string();
    EXPECT_TRUE(world.TapPreviewShut());
    return text.substr(0, text.find('/'));
  };
  const auto info = [&](int64_t guid) {
    return PreBattleWorld::ChildOf(
        Item(screen, guid), std::string(Ranked::ItemPictureChild) + "/" + std::string(Ranked::ItemInfoButtonChild));
  };
  ASSERT_TRUE(world.Tap(info(world.allyId)));
  EXPECT_EQ(levelShown(), "7") << "the entry's leader card";
  ASSERT_TRUE(world.Tap(info(world.self)));
  EXPECT_EQ(levelShown(), "5") << "the own entry shows the own leader";
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(screen->gameObject(), Ranked::HeroInfoButtonChild)));
  EXPECT_EQ(levelShown(), "5");
}

TEST_F(RankedRoadTest, AChallengeNeedsAFightLeftAndTheTeamWithinItsLimit) {
  struct Case {
    int32_t fightsLeft;
    int32_t leadership;
    int32_t popup;
  };
  // The team costs 10.
  for (const auto& c : std::vector<Case>{{0, 68, Ranked::kNoFightsLeftPopup},
                                         {0, 5, Ranked::kNoFightsLeftPopup},
                                         {1, 9, Ranked::kTeamOverCostPopup}}) {
    SCOPED_TRACE(std::to_string(c.fightsLeft) + " fights, leadership " + std::to_string(c.leadership));
    AnswerList(5, c.fightsLeft, {{world.allyId, 3}});
    const auto screen = OpenRanked();
    // Set once the window is open, directly on the client's player, so the tap on the button is
    // judged by this limit.
    Obj_MyselfPlayer::GetMe()->leadership = c.leadership;
    ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(Item(screen, world.allyId), Ranked::ItemChallengeButtonChild)));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), QvGame::Table::TableManager::GetPopupByID(c.popup)->get_Content());
    EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::PVP);
    // A refused challenge must not leave an opponent behind, because the ranked start works from
    // that field.
    EXPECT_FALSE(Obj_MyselfPlayer::GetMe()->curPvpEnemy);
    // The box is removed so that the next pass reads its own popup and not this one.
    BoxManager::removeMessage();
  }
}

TEST_F(RankedRoadTest, AChallengeOpensTheRankedPreBattleScreenWhoseStartSendsTheRankedFight) {
  Player ally = *world.server.GetPlayer(world.allyId);
  // Ally is lifted above the player in the server's ranking, as a challenge button is offered only
  // for a better rank.
  ally.pvpScore = 50;
  world.server.PutPlayer(ally);
  auto screen = OpenRanked();
  // Taken before the challenge, because leaving the window empties its items; the pool must then
  // hold exactly this many.
  const size_t shown = screen->items.size();
  const auto before = PreBattleWorld::Formation();
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(Item(screen, world.allyId), Ranked::ItemChallengeButtonChild)));
  world.Step();
  ASSERT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::BattleBefore);
  ASSERT_TRUE(Obj_MyselfPlayer::GetMe()->curPvpEnemy);
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->curPvpEnemy->guid, world.allyId);
  EXPECT_TRUE(screen->items.empty());
  EXPECT_EQ(CardListItemPool::get_Instance()->GetList(std::string(Ranked::kItemWidgetName))->size(), shown)
      << "the items went back to the pool";
  const auto pre = world.MainRoot()->getController(Index::BattleBefore)->GetComponent<BattleBeforeController>();
  // A ranked fight has no assist card, so the panel for its skill is hidden and its text is empty.
  EXPECT_FALSE(pre->assistSkillPanel->gameObject()->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(pre->assistSkillLabel), "");

  // Back to window 38 leaves the formation as it was.
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(pre->gameObject(), BattleBeforeController::BackButtonChild)));
  // Returning makes the window fill its list again, so the entry tapped next exists only after the
  // answer has arrived.
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::PVP);
  EXPECT_EQ(PreBattleWorld::Formation(), before);

  // The screen and, below, the pre-battle controller are the references taken before going back,
  // so the test relies on both windows being reused and not built anew.
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(Item(screen, world.allyId), Ranked::ItemChallengeButtonChild)));
  world.Step();
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(pre->gameObject(), BattleBeforeController::StartButtonChild)));
  ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::BattleScene; }));
  const auto sent = world.server.Sent(kCSPVPBattleData);
  ASSERT_EQ(sent.size(), 1u);
  const auto request = LocalGameServer::Parsed<msg::CSPVPBattleData>(sent[0]);
  EXPECT_EQ(request.Guid(), world.allyId);
  std::vector<int64_t> cards;
  for (const auto& card : request.infoList()) cards.push_back(static_cast<int64_t>(card.Cardguid()));
  // The three team cards in position order, with empty positions left out and no assist card.
  EXPECT_EQ(cards, (std::vector<int64_t>{world.leader, world.member1, world.member2}));
  // One fight is used up on the server, from the 10 a player starts with.
  EXPECT_EQ(world.server.GetPlayer(world.self)->pvpLeft, 9);
}

TEST_F(RankedRoadTest, RankedStartWithoutAnOpponentSendsNothing) {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Ranked mode with no opponent is set by hand. The screen still opens, and the error is expected
  // only afterwards, so it has to come from the start button.
  me->isPVPMode = true;
  me->curPvpEnemy = nullptr;
  const auto pre = world.OpenBattleBefore();
  world.ExpectLog(eng::LogType::Error, "no ranked opponent chosen");
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(pre->gameObject(), BattleBeforeController::StartButtonChild)));
  world.Settle();
  EXPECT_TRUE(world.server.Sent(kCSPVPBattleData).empty());
}

}  // namespace

#pragma GCC diagnostic pop

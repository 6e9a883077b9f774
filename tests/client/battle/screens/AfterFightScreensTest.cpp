/*
 * Plays stage fights through the client's real network layer and then checks the windows that
 * follow them: the battle result with its counters, drops and level-up panel, and the friendship
 * window behind it. Two fixtures build on a shared base whose FightAndReturn fights, closes and
 * boots the main scene; one talks to a local game server with made-up players, the other to a
 * scripted server with stored replies. Player, guide and network state live in singletons, so
 * order matters: log in or prepare first, then choose the ally or script the replies, then
 * FightAndReturn, and only then read the windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../screens/world/WorldScreensWorld.h"
#include "LocalGameServer.h"
#include "ScriptedServer.h"
#include "battle/BattleRoundData.h"
#include "battle/screens/BattleEndController.h"
#include "battle/screens/BattleEndPrefabs.h"
#include "battle/screens/FriendShipSettleController.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/StandInAssets.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/AssistFriend.h"
#include "player/MainCopy.h"
#include "player/SubCopy.h"
#include "player/UserCardItem.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardsPrefabs.h"
#include "tables/TableManager.h"
#include "tutorial/GuideCopy1_1_End.h"
#include "tutorial/GuideCopy1_2_End.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::MainCopy;
using Games::LogicObject::SubCopy;
using Index = MainUILogic::ChildIndex;
using E = BattleEndController;
using F = FriendShipSettleController;

// Message ids of the client's requests, used to look up what the server received, to inject a
// fault and to attach stored replies.
constexpr int32_t kCSADDFriend = 20040;
constexpr int32_t kCSBattleData = 20015;
constexpr int32_t kCSClearBattleData = 20091;
constexpr int32_t kFriendListFullPopup = 17;
// Written into stage 1's Copydetail row below, so both client and server see this item as a drop
// of that stage.
constexpr int32_t kAttackItem = 10000;

// Without PROJECT_SOURCE_DIR the tables are looked for under the working directory.
std::filesystem::path SampleTables() {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources" / "tables";
}

// Binary mode keeps the table's bytes as they are, line ends included. A file that cannot be
// opened yields an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A sample table with some cells of some rows replaced (column 0 is the id).
std::string Patched(const std::string& table, const std::map<int32_t, std::map<int, std::string>>& cells) {
  // Rewrites the table line by line: split at tabs, replace the cells asked for, join again. The
  // row is not extended, so a patched column has to exist in it already.
  std::istringstream in(ReadFile(SampleTables() / (table + ".txt")));
  std::string out, line;
  while (std::getline(in, line)) {
    std::vector<std::string> parts;
    std::stringstream split(line);
    for (std::string part; std::getline(split, part, '\t');) parts.push_back(part);
    // atoi reads a first cell that is not a number as 0, so heading lines pass through unchanged
    // as long as no patch uses id 0.
    if (!parts.empty() && cells.contains(std::atoi(parts[0].c_str())))
      for (const auto& [column, value] : cells.at(std::atoi(parts[0].c_str())))
        parts[static_cast<size_t>(column)] = value;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\t" : "") + parts[i];
    out += "\n";
  }
  return out;
}

// Stage 1: 120 money a fight, the attack item in fight 3, 30 experience; stage 2: 50
// experience; levels 9 and 10 need 100 and 120.
const std::map<std::string, std::string>& TestTables() {
  // Built once per process. In stage 1's row the 360 stands for three fights of 120 each, which is
  // why the tests on that stage fight three rounds.
  static const std::map<std::string, std::string> tables = {
      {"Copydetail",
       Patched("Copydetail", {{1, {{7, std::to_string(kAttackItem)}, {29, "30"}, {31, "360"}}}, {2, {{29, "50"}}}})},
      {"Idexperience", Patched("Idexperience", {{9, {{1, "100"}}}, {10, {{1, "120"}}}})},
  };
  return tables;
}

// The server reads its tables from disk, so the patched ones go into a full copy of the sample
// directory. The client gets the same text through WriteTable; if the two differed, the figures
// shown would not match the figures paid.
std::filesystem::path ServerTables() {
  static const std::filesystem::path dir = [] {
    // The process id keeps test processes running side by side out of each other's directory; a
    // leftover under the same id is removed before copying.
    const auto path = std::filesystem::temp_directory_path() / ("after-fight-tables-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::copy(SampleTables(), path, std::filesystem::copy_options::recursive);
    // The temporary stream is closed at the end of each statement, so the files are complete
    // before the path is returned.
    for (const auto& [name, content] : TestTables()) std::ofstream(path / (name + ".txt"), std::ios::binary) << content;
    return path;
  }();
  return dir;
}

// A function, because the fixture needs the finished options in its initializer list, where the
// server is constructed.
ServerOptions Options() {
  ServerOptions options;
  options.tablesDir = ServerTables().string();
  return options;
}

std::string Text(const eng::Ref<UILabel>& label) { return WorldScreensWorld::Text(label); }

// Gives an empty reference when the parent has no such child; the parent itself must exist.
eng::Ref<eng::GameObject> Part(const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  const auto found = parent->transform()->Find(name);
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}

std::string PartText(const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  return WorldScreensWorld::Text(Part(parent, name));
}

std::string SpriteOf(const eng::Ref<eng::GameObject>& go) {
  const auto sprite = go ? go->GetComponent<UISprite>() : eng::Ref<UISprite>();
  return sprite ? sprite->spriteName() : std::string("<none>");
}

// Works on a filled drop slot; neither the fade child nor its tween is checked for absence.
eng::Ref<TweenAlpha> FadeOf(const eng::Ref<eng::GameObject>& slot) {
  return Part(slot, E::SlotFadeChild)->GetComponent<TweenAlpha>();
}

std::string Words(int32_t id) { return LanguageManger::GetMe().GetWords(id); }

// The main scene after a stage fight, as the battle scene leaves it: the fights asked for and
// applied by the real dispatcher over loopback, the result marked pending as the replay's banner
// does, the close answered and the kept records applied; then the main scene starts again.
class AfterFightWorld : public ::testing::Test {
 protected:
  AfterFightWorld() {
    // The tables are written before any test body runs, so the client reads the patched figures
    // from its first lookup on.
    for (const auto& [name, content] : TestTables()) world.WriteTable(name, content);
    StandInAssets::RegisterSounds();
    CardsPrefabs::Register();
    BattleEndPrefabs::Register();
    // The sender is a singleton, so a request left open by the previous test would otherwise carry
    // over into this one.
    card_net::NetworkSender::ResetForTests();
  }
  // The derived fixture's server member is already destroyed when this runs. Clearing the static
  // address keeps the next test from talking to a server that is gone.
  ~AfterFightWorld() override { card_net::HTTPClientAPI::serverUri.clear(); }

  // The fights of a stage up to `rounds`, the close, and the main scene again.
  void FightAndReturn(int32_t stage, int32_t rounds) {
    // Needs a logged-in or prepared player. An ASSERT in here leaves just this function, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto* me = Obj_MyselfPlayer::GetMe();
    me->curSubCopy = std::make_shared<SubCopy>(stage);
    const auto* row = QvGame::Table::TableManager::GetCopydetailByID(stage);
    for (const auto& chapter : me->normalMainCopyList)
      if (row && chapter->copyId == row->get_Copyfather()) me->curMainCopy = chapter;
    // Reached with no chapter set when none in the player's list is the stage's parent; a new one
    // is made, with id 1 if the stage has no table row.
    if (!me->curMainCopy) me->curMainCopy = std::make_shared<MainCopy>(row ? row->get_Copyfather() : 1);
    // With more than one round the replies are applied without a battle scene and log this error,
    // so it is announced in advance; a single round does not expect it.
    if (rounds > 1) world.ExpectLog(eng::LogType::Error, "card not on the battle screen");
    // One request at a time: the next fight is asked for after the reply to the previous one. A
    // failed reply leaves done false, so the wait runs out and the assertion names the round.
    for (int32_t round = 1; round <= rounds; ++round) {
      bool done = false;
      card_net::NetworkSender::Instance().AskBattleData([&](bool ok) { done = ok; }, round, stage);
      ASSERT_TRUE(world.StepUntil([&] { return done; })) << "fight " << round;
    }
    // Has to be set before the main scene boots, which then opens on the result window, as the
    // last assertion here checks.
    me->battleRoundData->resultPending = true;
    bool closed = false;
    card_net::NetworkSender::Instance().ClearBattleData([&](bool ok) { closed = ok; }, 1);
    ASSERT_TRUE(world.StepUntil([&] { return closed; }));
    me->SetUserBagData(me->battleRoundData->bagData);
    me->SetUserCopyData(me->battleRoundData->copyData);
    world.BootMainScene();
    // Taken after the boot because the scene is built anew; Result() and Friendship() depend on it
    // and cannot be used before this point.
    root = WorldScreensWorld::MainRoot();
    ASSERT_EQ(root->getCurrentWindowIndex(), Index::BattleEnd);
  }
  eng::Ref<BattleEndController> Result() const {
    return root->getController(Index::BattleEnd)->GetComponent<BattleEndController>();
  }
  // Empty while the friendship window has not been created yet.
  eng::Ref<FriendShipSettleController> Friendship() const {
    const auto window = root->getController(Index::FriendShipSettle);
    return window ? window->GetComponent<FriendShipSettleController>() : eng::Ref<FriendShipSettleController>();
  }

  WorldScreensWorld world;
  eng::Ref<MainUILogic> root;
};

// Against the local game server, with made-to-measure players.
class AfterFightTest : public AfterFightWorld {
 protected:
  // The server starts on the patched copy of the tables, before any player exists.
  AfterFightTest() : server(Options()) {}

  // A player past the tutorial with a team of five at level 30, the first stages open, and
  // another player whose leader may assist; the player comes from the main screen, or straight
  // from the login.
  void LogIn(int32_t level, int32_t exp, bool allyIsFriend = false, bool fromMainScreen = true) {
    // Ids are handed out by PutPlayer, which fixes the order: the ally first, because the player
    // may list it as a friend, then the player, then the ally once more with the friendship in
    // return.
    Player ally = server.NewPlayer();
    ally.name = "Ally";
    ally.level = 12;
    ally.team = {ally.AddCard(1008)};
    ally.FindCard(ally.team[0])->level = 20;
    allyId = server.PutPlayer(ally);
    Player p = server.NewPlayer();
    p.name = "Fighter";
    p.level = level;
    p.exp = exp;
    p.money = 1000;
    p.power = 100;
    // The level and friendship tests read these back: bag 150 and friends 30 appear as limits that
    // a level-up leaves unchanged, and 7 friend points plus 10 for the assist give the total of
    // 17.
    p.bagCapacity = 150;
    p.friendMax = 30;
    p.friendPoint = 7;
    p.finishStep = GuideManager::GUIDE_END;
    for (const int32_t templateId : {1001, 1002, 1003, 1004, 1009}) {
      // The team holds the card ids given out by AddCard, not template ids, so the same id finds
      // the card again to set its level.
      p.team.push_back(p.AddCard(templateId));
      p.FindCard(p.team.back())->level = 30;
    }
    p.stages = {{1, 1}, {2, 0}};
    if (allyIsFriend) p.friends.push_back({allyId});
    meId = server.PutPlayer(p);
    // Friendship is stored on both players; the ally's record is fetched, extended and put back
    // now that the player's id is known.
    if (allyIsFriend) {
      Player a = *server.GetPlayer(allyId);
      a.friends.push_back({meId});
      server.PutPlayer(a);
    }

    ASSERT_TRUE(server.LogIn(world, std::to_string(meId)));
    ASSERT_TRUE(server.FetchUserInfo(world));
    // Left out for the test in which a result is shown before the main scene has run.
    if (fromMainScreen) world.BootMainScene();
  }
  // The ally's leader as the assist picker chooses it, beside the team.
  void ChooseAlly() {
    // Call between LogIn and FightAndReturn: the list needs a logged-in player, and the choice has
    // to stand before the first fight is asked for.
    bool listed = false;
    card_net::NetworkSender::Instance().askRandomAssistanceList([&](bool ok) { listed = ok; });
    ASSERT_TRUE(world.StepUntil([&] { return listed; }));
    auto* me = Obj_MyselfPlayer::GetMe();
    for (const auto& candidate : me->assistFriendList)
      if (candidate->guid == allyId) me->curAssistFriend = candidate;
    ASSERT_TRUE(me->curAssistFriend);
    // The value -1 marks a free place; the assist's card takes the first one, and the loop stops
    // so that it is entered once.
    for (auto& place : me->battleArray)
      if (place == -1) {
        place = me->curAssistFriend->cardGuid;
        break;
      }
  }

  // Both ids stay 0 until LogIn has stored the two players.
  LocalGameServer server;
  int64_t meId = 0;
  int64_t allyId = 0;
};

// A fight resumed at login shows its result before the main scene has ever run: the handbook
// is there from the player's data on, whichever window fills first.
TEST_F(AfterFightTest, AResultShownBeforeTheMainSceneRanStillRaisesTheDroppedCardsHandbookEntry) {
  ASSERT_NO_FATAL_FAILURE(LogIn(5, 0, false, false));
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto& cards = QvGame::Table::TableManager::GetCard();
  // The handbook must be complete after the login alone, with each entry at state 0, so that a
  // state of 2 later can be put down to the result window.
  ASSERT_EQ(me->heroInfoList.size(), cards.size()) << "one entry per Card row";
  for (const auto& info : me->heroInfoList) EXPECT_EQ(info->state, 0);
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 3));
  // Type 2 drops carry a card's template id; if several cards dropped, the last one is checked.
  int32_t card = -1;
  for (const auto& drop : me->battleRoundData->dropList)
    if (drop.type == 2) card = drop.value;
  ASSERT_NE(card, -1) << "stage 1 drops a card";
  EXPECT_EQ(me->heroInfoList.size(), cards.size()) << "the main bar adds nothing";
  bool raised = false;
  // The && binds before the |=, so one entry has to have both the card's template id and state 2.
  for (const auto& info : me->heroInfoList) raised |= info->templateId == card && info->state == 2;
  EXPECT_TRUE(raised) << "the card's handbook entry";
}

TEST_F(AfterFightTest, AWinCountsUpAndFadesItsDropsInOneAfterAnother) {
  ASSERT_NO_FATAL_FAILURE(LogIn(5, 0));
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 3));
  const auto c = Result();
  const auto* me = Obj_MyselfPlayer::GetMe();
  ASSERT_TRUE(me->battleRoundData->isWin) << "the team wins stage 1";
  EXPECT_EQ(Text(c->chapterNameLabel), Words(11000));
  EXPECT_EQ(Text(c->stageNameLabel), Words(12001));
  EXPECT_EQ(Text(c->levelLabel), "5");
  EXPECT_FALSE(c->levelUpPanel->activeSelf());
  EXPECT_TRUE(c->rewardPanel->activeSelf());
  EXPECT_EQ(c->titleSprite->spriteName(), E::kVictoryTitleSprite);

  // The stage's cards and items (the last log lists every fight's): all shown, each its own way.
  int32_t card = -1;
  size_t shown = 0;
  int32_t money = 0;
  // In the log's order: the card's head or the item's icon.
  std::vector<std::string> icons;
  // A drop of type 1 is money, type 2 a card's template id and type 3 an item id. Types 2 and 3
  // take a slot each, while money goes into the counter.
  for (const auto& drop : me->battleRoundData->dropList) {
    if (drop.type == 2) card = drop.value;
    if (drop.type == 2) icons.push_back("head_" + std::to_string(drop.value));
    if (drop.type == 3) icons.push_back(QvGame::Table::TableManager::GetItemByID(drop.value)->get_Icon());
    if (drop.type == 2 || drop.type == 3) ++shown;
    if (drop.type == 1 && drop.value >= 1) money += drop.value;
  }
  // The second slot is read further down, so fewer than two would make the timeline checks index
  // past the end.
  ASSERT_GE(shown, 2u);
  // Fatal on a mismatch, because the loop below uses the slot's index in the list of expected
  // icons too.
  ASSERT_EQ(c->shownDropSlots.size(), shown);
  for (size_t i = 0; i < c->shownDropSlots.size(); ++i) {
    const auto& slot = c->shownDropSlots[i];
    const auto frame = Part(slot, E::SlotFrameChild);
    const auto icon = Part(slot, E::SlotIconChild);
    EXPECT_EQ(icon->transform()->localScale().x, E::kIconScale);
    // Card heads have a frame around them, item icons do not.
    EXPECT_EQ(frame->activeSelf(), icons[i].starts_with("head_")) << i;
    EXPECT_EQ(SpriteOf(icon), icons[i]) << i;
  }
  bool raised = false;
  for (const auto& info : me->heroInfoList) raised |= info->templateId == card && info->state == 2;
  EXPECT_TRUE(raised) << "the card's handbook entry";

  // Timeline: the money's total after total / step frames (a step of a fiftieth), the
  // experience's on frame 30; each fade starts the frame after the previous one reached 0.8.
  const int moneyStep = std::max(1, money / 50);
  // Division rounded up, since the last step may be a partial one: 360 gives a step of 7 and (360
  // + 6) / 7 = 52 frames. Under 50 the step would be 0, hence the minimum of 1.
  const int moneyFrames = (money + moneyStep - 1) / moneyStep;
  // Frames count from 1, so 0 means "not seen yet" in these variables and in the two lists.
  int moneyFrame = 0, expFrame = 0;
  std::vector<int> started(c->shownDropSlots.size(), 0), reached(c->shownDropSlots.size(), 0);
  // The window opened, filled and counted once in the scene's first frame: frame 1.
  for (int frame = 1; frame <= 100; ++frame) {
    if (frame > 1) world.Step();
    if (!moneyFrame && Text(c->moneyLabel) == std::to_string(money)) moneyFrame = frame;
    // By the same rule, 30 / 50 is 0 and the step becomes 1, so 30 experience takes 30 frames.
    if (!expFrame && Text(c->expLabel) == "30") expFrame = frame;
    for (size_t i = 0; i < started.size(); ++i) {
      const auto fade = FadeOf(c->shownDropSlots[i]);
      // A fade still waiting is disabled with alpha 0; either one changing marks its start.
      if (!started[i] && (fade->enabled() || fade->alpha() > 0.0f)) started[i] = frame;
      if (!reached[i] && fade->alpha() >= E::kNextRevealAlpha) reached[i] = frame;
    }
  }
  EXPECT_EQ(moneyFrame, moneyFrames);
  EXPECT_EQ(expFrame, 30);
  EXPECT_EQ(started[0], 1);
  // If the first fade never reached the threshold, reached[0] would stay 0 and the next check
  // would accept a second fade that started in frame 1, together with the first.
  ASSERT_GT(reached[0], 1);
  EXPECT_EQ(started[1], reached[0] + 1);

  // A second result fades its icons in again.
  root->UnActiveWindow(Index::BattleEnd);
  // Closing and opening fills the window again. One step later the first fade must be on its way
  // and the second still at 0, although both had progressed in the first showing.
  root->ActiveWindow(Index::BattleEnd);
  world.Step();
  ASSERT_EQ(c->shownDropSlots.size(), shown);
  EXPECT_GT(FadeOf(c->shownDropSlots[0])->alpha(), 0.0f);
  EXPECT_LT(FadeOf(c->shownDropSlots[0])->alpha(), E::kNextRevealAlpha);
  EXPECT_EQ(FadeOf(c->shownDropSlots[1])->alpha(), 0.0f);
}

TEST_F(AfterFightTest, ALevelGainedShowsThePanelFirstThenTheBarPassesThroughTheLevel) {
  ASSERT_NO_FATAL_FAILURE(LogIn(9, 80));
  // Stage 2 pays 50 experience: 80 + 50 = 130, of which level 9 takes 100, leaving 30 at level 10.
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(2, 3));
  const auto c = Result();
  const auto* me = Obj_MyselfPlayer::GetMe();
  ASSERT_EQ(me->level, 10);
  ASSERT_EQ(me->exp, 30);
  EXPECT_TRUE(c->levelUpPanel->activeSelf());
  EXPECT_FALSE(c->rewardPanel->activeSelf());
  EXPECT_EQ(c->titleSprite->spriteName(), E::kLevelUpTitleSprite);
  const auto panel = c->levelUpPanel;
  const std::string up(E::kRaisedPrefix), same(E::kUnchangedPrefix), end(E::kValueSuffix);
  EXPECT_EQ(PartText(panel, E::OldLevelChild), "9");
  EXPECT_EQ(PartText(panel, E::NewLevelChild), up + "10");
  // Stamina 39 to 40, bag 150 to 150, leadership 46 to 48, friends 30 to 30.
  const std::array<std::string, 4> olds{"39", "150", "46", "30"};
  const std::array<std::string, 4> news{up + "40" + end, same + "150" + end, up + "48" + end, same + "30" + end};
  // The arrows follow the same pattern as the texts: stamina and leadership rise, bag and friend
  // limits stay.
  const std::array<std::string_view, 4> arrows{E::kRaisedArrowSprite, E::kUnchangedArrowSprite, E::kRaisedArrowSprite,
                                               E::kUnchangedArrowSprite};
  for (size_t i = 0; i < olds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PartText(panel, E::OldLimitChildren[i]), olds[i]);
    EXPECT_EQ(PartText(panel, E::NewLimitChildren[i]), news[i]);
    EXPECT_EQ(SpriteOf(Part(panel, E::ArrowChildren[i])), arrows[i]);
  }
  // Reaching level 10 must leave this static flag down; in the ranked button's test below,
  // reaching 16 raises it.
  EXPECT_FALSE(MainController::flashLunJianOn);

  // The bar: 0.8 (moved once in the opening frame), full at level 9, level 10 from 0, stops
  // at 0.25.
  EXPECT_FLOAT_EQ(c->expSlider->sliderValue() - E::kBarSpeed * eng::test::World::kStep, 0.8f);
  EXPECT_EQ(Text(c->levelLabel), "9");
  std::vector<std::pair<std::string, float>> timeline;
  // The limit of 100 frames turns an animation that never ends into a failed assertion instead of
  // an endless loop.
  for (int frame = 0; frame < 100 && c->animating; ++frame) {
    world.Step();
    timeline.emplace_back(Text(c->levelLabel), c->expSlider->sliderValue());
  }
  ASSERT_FALSE(c->animating);
  size_t at = 0;
  while (at < timeline.size() && timeline[at].first == "9") ++at;
  // The first entry no longer at level 9 needs one before it and must exist itself, as both are
  // read next.
  ASSERT_GT(at, 0u);
  ASSERT_LT(at, timeline.size());
  EXPECT_FLOAT_EQ(timeline[at - 1].second, 1.0f) << "full before the level changes";
  EXPECT_LT(timeline[at].second, 0.05f) << "level 10 starts from 0";
  for (size_t i = at; i < timeline.size(); ++i) EXPECT_EQ(timeline[i].first, "10");
  // 30 of the 120 experience that level 10 needs.
  EXPECT_FLOAT_EQ(timeline.back().second, 0.25f);

  // The button first leaves the panel for the rewards, then leads to the friendship window.
  ASSERT_TRUE(world.Tap(c->confirmButton));
  EXPECT_FALSE(c->levelUpPanel->activeSelf());
  EXPECT_TRUE(c->rewardPanel->activeSelf());
  EXPECT_EQ(c->titleSprite->spriteName(), E::kVictoryTitleSprite);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::BattleEnd);
  ASSERT_TRUE(world.Tap(c->confirmButton));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::FriendShipSettle);
}

TEST_F(AfterFightTest, TheFriendshipWindowShowsTheAssistAndAsksOnceThenLeadsOn) {
  ASSERT_NO_FATAL_FAILURE(LogIn(5, 0));
  ASSERT_NO_FATAL_FAILURE(ChooseAlly());
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 3));
  ASSERT_TRUE(world.Tap(Result()->confirmButton));
  ASSERT_EQ(root->getCurrentWindowIndex(), Index::FriendShipSettle);
  const auto f = Friendship();
  // Star frame and element icon are derived from the card's own table row, so the test does not
  // repeat table values.
  const auto* cardRow = QvGame::Table::TableManager::GetCardByID(1008);
  EXPECT_EQ(Text(f->nameLabel), "Ally");
  EXPECT_EQ(Text(f->levelLabel), "20");
  EXPECT_EQ(f->starSprite->spriteName(), Games::LogicObject::UserCardItem::cardLargeFrameNames[cardRow->get_Star()]);
  EXPECT_EQ(f->elementSprite->spriteName(),
            Games::LogicObject::UserCardItem::attributeIconNames[cardRow->get_Element()]);
  // The picture may arrive some frames after the window opens, so it is waited for, not read at
  // once.
  EXPECT_TRUE(world.StepUntil([&] { return f->bodyTexture->mainTexture() != nullptr; }, 1.0f)) << "the body art";
  EXPECT_TRUE(f->addFriendButton->activeSelf());
  EXPECT_FALSE(f->friendMark->activeSelf());
  EXPECT_EQ(Text(f->friendshipGainLabel), "10");
  EXPECT_EQ(Text(f->friendshipTotalLabel), "17") << "7 and the assist's 10, paid at the close";
  EXPECT_EQ(f->getGuideItem(), f->addFriendButton);

  // Two presses: one request with the ally's id; its reply leads to stage 1's list.
  ASSERT_TRUE(world.Tap(f->addFriendButton));
  // Pressed again while the first request is still under way; the server must receive a single
  // one.
  ASSERT_TRUE(world.Tap(f->addFriendButton));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::PveBossList; }));
  const auto sent = server.Sent(kCSADDFriend);
  ASSERT_EQ(sent.size(), 1u);
  const auto add = LocalGameServer::Parsed<msg::CSADDFriend>(sent[0]);
  EXPECT_EQ(add.Friend_guid(), allyId);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "") << "a new request tells nothing";
  EXPECT_TRUE(WorldScreensWorld::Bar()->bottomBarParts[0]->activeSelf());
}

TEST_F(AfterFightTest, ARefusedRequestKeepsTheWindowAndItsContinueButtonLeadsOn) {
  ASSERT_NO_FATAL_FAILURE(LogIn(5, 0));
  ASSERT_NO_FATAL_FAILURE(ChooseAlly());
  // The player's friend list is full on the server: the request is refused.
  Player me = *server.GetPlayer(meId);
  // The limit is set to the number of friends already there, leaving no room. The changed copy has
  // to be put back for the server to use it.
  me.friendMax = static_cast<int32_t>(me.friends.size());
  server.PutPlayer(me);
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 3));
  ASSERT_TRUE(world.Tap(Result()->confirmButton));
  const auto f = Friendship();

  // An error reply: the network layer's box, and the window stays with its return buttons.
  world.ExpectLog(eng::LogType::Error, "server error 19");
  // The fault is used up by the first press, so the second one reaches the server's own refusal.
  server.SetFault(kCSADDFriend, Fault::Error(19).Times(1));
  ASSERT_TRUE(world.Tap(f->addFriendButton));
  // The server records a request before the client has handled its reply, so the sender must be
  // idle again too.
  ASSERT_TRUE(world.StepUntil(
      [&] { return server.Sent(kCSADDFriend).size() == 1 && !card_net::NetworkSender::Instance().busy; }));
  // Extra frames, so that a late change of window would still be caught.
  world.Steps(40);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::FriendShipSettle);
  BoxManager::removeMessage();

  // The server's refusal names its reason; the window stays and its continue button leads on.
  world.ExpectLog(eng::LogType::Error, "server error 65");
  // This press has to send a second request: a failed one must lift the guard against double
  // presses.
  ASSERT_TRUE(world.Tap(f->addFriendButton));
  ASSERT_TRUE(world.StepUntil(
      [&] { return server.Sent(kCSADDFriend).size() == 2 && !card_net::NetworkSender::Instance().busy; }));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(),
            QvGame::Table::TableManager::GetPopupByID(kFriendListFullPopup)->get_Content());
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::FriendShipSettle);
  // The box is answered first, before the continue button behind it is tapped.
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Tap(Part(f->gameObject(), F::ContinueButtonChild)));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::PveBossList; }));
}

TEST_F(AfterFightTest, AFriendAssistShowsTheMarkAndTheContinueButtonLeadsOn) {
  ASSERT_NO_FATAL_FAILURE(LogIn(5, 0, true));
  ASSERT_NO_FATAL_FAILURE(ChooseAlly());
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 3));
  ASSERT_TRUE(world.Tap(Result()->confirmButton));
  const auto f = Friendship();
  EXPECT_FALSE(f->addFriendButton->activeSelf());
  EXPECT_TRUE(f->friendMark->activeSelf());
  ASSERT_TRUE(world.Tap(Part(root->getController(Index::FriendShipSettle), F::ContinueButtonChild)));
  // Checked without waiting, as leaving by the continue button needs no reply from the server.
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::PveBossList);
  EXPECT_TRUE(server.Sent(kCSADDFriend).empty());
}

// Stored replies through the scripted server, for figures the game server does not produce;
// the player model is set as a login would have left it.
class StoredResultTest : public AfterFightWorld {
 protected:
  // The member is constructed before this body runs, so its address is already known.
  StoredResultTest() { card_net::HTTPClientAPI::serverUri = scripted.url(); }

  void Prepare(int32_t level, int32_t exp) {
    // A fresh model; the game started (its reply tick runs from the login scene on) and the
    // main screen up.
    Obj_MyselfPlayer::ReleaseMe();
    world.Boot(SceneNames::LoginScene);
    world.Step();
    world.BootMainScene();
    auto* me = Obj_MyselfPlayer::GetMe();
    me->level = level;
    me->exp = exp;
    // Bag 100, friends 20 and leadership 40 equal the figures in Base(), so the close does not
    // change these limits.
    me->bagMax = 100;
    me->friendNumMax = 20;
    me->leadership = 40;
    me->normalMainCopyList = {std::make_shared<MainCopy>(1)};
  }
  // Call after Prepare: the fight's record takes the level and experience from the player as they
  // are now, while the arguments are the values after the close. A level-up is simply a difference
  // between the two.
  void Script(bool won, int32_t addExp, const std::vector<std::pair<int32_t, int32_t>>& drops, int32_t level,
              int32_t exp) {
    msg::SCBattleData fight;
    msg::DataBattle battle;
    // In this message 0 stands for a win and 1 for a loss.
    battle.SetWin_idx(won ? 0 : 1);
    // Stage 1 with a single round, matching the FightAndReturn(1, 1) calls of these tests.
    battle.SetMissionID(1);
    battle.SetRound_count(1);
    battle.SetAdd_exp(addExp);
    battle.SetGetFriendPoint(10);
    for (const auto& [type, value] : drops) {
      msg::DropBag drop;
      drop.SetType(type);
      drop.SetValue(value);
      battle.AddDrops(drop);
    }
    fight.SetBattle(battle);
    // The fight's kept records are complete ones, as the server sends them.
    fight.SetBaseData(Base(Obj_MyselfPlayer::GetMe()->level, Obj_MyselfPlayer::GetMe()->exp));
    // A bag with one card of template 1001.
    msg::PBUserBagData bag;
    bag.SetBagCapacity(100);
    msg::CardInfo owned;
    owned.SetCardId(1);
    owned.SetTemplateId(1001);
    owned.SetLevel(1);
    owned.SetSkill_level(1);
    owned.SetCurLevExp(0);
    owned.SetMemberID(0);
    bag.AddCardInfo(owned);
    fight.SetBagData(bag);
    // The fight request is answered with message 20021 and the close further down with 20092.
    scripted.Answer(kCSBattleData, {"20021", fight.ToByteArray(), "s"});
    msg::SCClearBattleData close;
    close.SetResult(0);
    close.SetBaseData(Base(level, exp));
    scripted.Answer(kCSClearBattleData, {"20092", close.ToByteArray(), "s"});
  }

  // Complete base data for both replies. Its finish step is the end of the tutorial, so tests
  // about a tutorial step set that step themselves after the fight.
  static msg::PBUserBaseData Base(int32_t level, int32_t exp) {
    msg::PBUserBaseData base;
    base.SetName("Stored");
    base.SetMail(0);
    base.SetLevel(level);
    base.SetExp(exp);
    base.SetMoney(500);
    base.SetDollar(0);
    base.SetPower(10);
    base.SetLeadership(40);
    base.SetFriendpoint(0);
    base.SetBagCapacity(100);
    base.SetFriendNumMax(20);
    base.SetFinish_step(GuideManager::GUIDE_END);
    return base;
  }

  ScriptedServer scripted;
};

TEST_F(StoredResultTest, ALossShowsNoRewardsAndLeadsToTheFriendshipWindow) {
  Prepare(7, 20);
  auto* me = Obj_MyselfPlayer::GetMe();
  auto ally = std::make_shared<AssistFriend>();
  ally->name = "Lender";
  ally->cardTemplateId = 1008;
  ally->cardLevel = 4;
  me->curAssistFriend = ally;
  // The stored reply offers experience, money and a card although the fight is lost; the client
  // has to drop them all.
  Script(false, 40, {{1, 100}, {2, 1008}}, 7, 20);
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
  const auto c = Result();
  EXPECT_EQ(me->battleRoundData->addExp, 0);
  EXPECT_FALSE(c->levelUpPanel->activeSelf());
  EXPECT_FALSE(c->rewardPanel->activeSelf());
  EXPECT_TRUE(c->titleSprite->spriteName().empty()) << "the prefab's title";
  // Longer than the counters would need: 100 money in steps of 2 takes 50 frames and 40 experience
  // in steps of 1 takes 40.
  world.Steps(60);
  EXPECT_EQ(Text(c->moneyLabel), "0");
  EXPECT_EQ(Text(c->expLabel), "0");
  EXPECT_TRUE(c->shownDropSlots.empty());

  ASSERT_TRUE(world.Tap(c->confirmButton));
  ASSERT_EQ(root->getCurrentWindowIndex(), Index::FriendShipSettle);
  const auto f = Friendship();
  EXPECT_EQ(Text(f->nameLabel), "Lender");
  // The reply carries 10 friend points, but after a loss a fixed text stands in place of the
  // number.
  EXPECT_EQ(Text(f->friendshipGainLabel), F::kLostGainText);
  ASSERT_TRUE(world.Tap(Part(root->getController(Index::FriendShipSettle), F::ContinueButtonChild)));
  // After a win the same button leads to the stage list.
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::BattleFail);
}

TEST_F(StoredResultTest, TheButtonOpensTheCardPagesOrHandsOverToTheTutorial) {
  struct Case {
    const char* name;
    std::vector<int32_t> ids;
    // The tutorial step that is current when the window opens; for step 103 the result window
    // stays open and the step's script takes over.
    int32_t step;
    Index opens;
  };
  const Case cases[] = {
      {"cards from the fight", {1008}, GuideManager::GUIDE_END, Index::HeroInfoDetail},
      {"tutorial step 103", {}, GuideManager::GUIDE_COPY1_1_END, Index::BattleEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(7, 20);
    auto* me = Obj_MyselfPlayer::GetMe();
    // Cleared so that the value checked after the tap was set by that tap.
    me->heroDetailSource = 0;
    Script(false, 0, {}, 7, 20);
    ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
    me->heroDetailIdList = c.ids;
    GuideManager::get_Instance()->guideStep = c.step;
    GuideManager::get_Instance()->guideShowing = false;
    // The card list and tutorial step were changed after the window had filled, so it is opened
    // again to pick them up.
    root->UnActiveWindow(Index::BattleEnd);
    root->ActiveWindow(Index::BattleEnd);
    ASSERT_TRUE(world.Tap(Result()->confirmButton));
    EXPECT_EQ(root->getCurrentWindowIndex(), c.opens);
    if (c.opens == Index::HeroInfoDetail) {
      EXPECT_EQ(me->heroDetailSource, E::kBattleResultSource);
    }
    if (c.step == GuideManager::GUIDE_COPY1_1_END) {
      EXPECT_TRUE(eng::Object::FindObjectOfType<GuideCopy1_1_End>()) << "the step's script runs";
    }
  }
}

TEST_F(StoredResultTest, WithoutAnAssistTheFriendshipWindowKeepsItsPrefabAndAsksNobody) {
  world.ExpectLog(eng::LogType::Error, "no assist friend to ask");
  Prepare(7, 20);
  // Prepare starts from a fresh player model and no assist is chosen, so the window finds nobody
  // to show.
  Script(true, 0, {}, 7, 20);
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
  ASSERT_TRUE(world.Tap(Result()->confirmButton));
  const auto f = Friendship();
  EXPECT_EQ(Text(f->nameLabel), "");
  EXPECT_EQ(Text(f->friendshipGainLabel), "");
  EXPECT_TRUE(f->addFriendButton->activeSelf());
  EXPECT_FALSE(f->friendMark->activeSelf());
  ASSERT_TRUE(world.Tap(f->addFriendButton));
  // Time for a request to go out, before the server's list is searched for one.
  world.Steps(40);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::FriendShipSettle);
  for (const auto& r : scripted.Requests()) EXPECT_NE(r.idHeader, std::to_string(kCSADDFriend));
  ASSERT_TRUE(world.Tap(Part(root->getController(Index::FriendShipSettle), F::ContinueButtonChild)));
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::PveBossList);
}

TEST_F(StoredResultTest, TheTutorialStepsOfTheFriendshipWindow) {
  // The leader speaks the lesson of step 104.
  StandInAssets::RegisterCardPicture("heti_1001", 64, 64);
  Prepare(7, 20);
  auto ally = std::make_shared<AssistFriend>();
  // An arbitrary id, recognised again in the request sent by the add button.
  ally->guid = 4242;
  ally->cardTemplateId = 1008;
  Obj_MyselfPlayer::GetMe()->curAssistFriend = ally;
  Script(true, 0, {}, 7, 20);
  msg::SCADDFriend added;
  added.SetState(1);
  scripted.Answer(kCSADDFriend, {"20041", added.ToByteArray(), "s"});
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
  auto guide = GuideManager::get_Instance();

  // Step 104: the window starts the step's script; the add moves it on, and the reply leads to
  // the main window (whose own tutorial hook takes the step on from there).
  guide->guideStep = GuideManager::GUIDE_COPY1_2_END;
  guide->guideShowing = false;
  // Opens the window directly, past the result window, so that it meets the tutorial step just
  // set.
  root->OnFriendShipSettleWindow();
  const auto script = eng::Object::FindObjectOfType<GuideCopy1_2_End>();
  ASSERT_TRUE(script) << "the step's script runs";
  // Compared relative to its value before the tap, so the test does not depend on where the script
  // starts counting.
  const int32_t subStep = script->subStep;
  ASSERT_TRUE(world.Tap(Friendship()->getGuideItem()));
  EXPECT_EQ(script->subStep, subStep + 1);
  // Outside the tutorial the same reply leads to the stage list.
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::Main; }));
  msg::CSADDFriend add;
  for (const auto& r : scripted.Requests())
    if (r.idHeader == std::to_string(kCSADDFriend)) add.ParseFrom(r.body);
  EXPECT_EQ(add.Friend_guid(), 4242);

  // Step 105: leaving finishes the step and opens the main window.
  guide->guideStep = GuideManager::GUIDE_COPY1_3_END;
  root->OnFriendShipSettleWindow();
  ASSERT_TRUE(world.Tap(Part(root->getController(Index::FriendShipSettle), F::ContinueButtonChild)));
  // The continue button moves the guide from GUIDE_COPY1_3_END on to the lottery step.
  EXPECT_EQ(guide->guideStep, GuideManager::GUIDE_LOTTERY);
  EXPECT_EQ(root->getCurrentWindowIndex(), Index::Main);
}

TEST_F(StoredResultTest, OnlyALevelReachedAtSixteenPulsesTheRankedButton) {
  struct Case {
    int32_t before, after;
    bool pulses;
  };
  // Both cases pass or reach 16 from 15; jumping over it to 17 must not set the flag.
  for (const auto& c : {Case{15, 16, true}, Case{15, 17, false}}) {
    SCOPED_TRACE(c.after);
    // The flag is static and would keep the first case's true in the second.
    MainController::flashLunJianOn = false;
    Prepare(c.before, 700);
    Script(true, 100, {}, c.after, 10);
    ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
    EXPECT_TRUE(Result()->levelUpPanel->activeSelf());
    EXPECT_EQ(MainController::flashLunJianOn, c.pulses);
  }
}

TEST_F(StoredResultTest, TheMoneyOfTheDropsIsSummedPastTheRangeOfA32BitCounter) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> drops;
    int64_t total;
  };
  // The second total is 2147483648, one past the 32-bit maximum, and the third 4294967294. The
  // card between the two large sums must not add its id to the money.
  const Case cases[] = {
      {{{1, 100}, {1, 20}}, 120},
      {{{1, kMax}, {1, 1}}, int64_t{kMax} + 1},
      {{{1, kMax}, {2, 1001}, {1, kMax}}, int64_t{kMax} * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    Prepare(7, 0);
    Script(true, 1, c.drops, 7, 1);
    ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
    const auto result = Result();
    EXPECT_EQ(result->moneyTotal, c.total);
    // Counted up in whole fiftieths (so in at most a hundred frames), never through a negative
    // figure, to the total.
    bool negative = false;
    // Rounding the step down lengthens the count: 120 in steps of 2 takes 60 frames, and 99 in
    // steps of 1 would take 99. Twice the counter's frames leaves room for that.
    for (int32_t frame = 0; frame <= 2 * BattleEndController::kCounterFrames; ++frame) {
      world.Step();
      negative |= Text(result->moneyLabel).starts_with("-");
    }
    EXPECT_FALSE(negative);
    EXPECT_EQ(Text(result->moneyLabel), std::to_string(c.total));
  }
}

TEST_F(StoredResultTest, DropsBeyondTheSlotsAreLoggedAndLevelsWithoutANeedShowAFullBar) {
  // The three errors are part of the expected behaviour and have to be announced before the steps
  // that log them.
  world.ExpectLog(eng::LogType::Error, "drops for 5 slots");
  world.ExpectLog(eng::LogType::Error, "no experience need for level 99");
  world.ExpectLog(eng::LogType::Error, "no Idexperience row for level 99");
  Prepare(99, 5);
  // Six cards and items for five slots: the surplus is logged and the slots stay filled.
  Script(true, 1, {{2, 1001}, {3, 1}, {2, 1002}, {3, 2}, {2, 1003}, {2, 1004}}, 99, 5);
  ASSERT_NO_FATAL_FAILURE(FightAndReturn(1, 1));
  const auto c = Result();
  EXPECT_EQ(c->shownDropSlots.size(), c->dropSlots.size());
  // Without an experience need there is no share to work out, so the bar stands full from the
  // start and must stay there without animating.
  EXPECT_FLOAT_EQ(c->expSlider->sliderValue(), 1.0f);
  world.Steps(3);
  EXPECT_FLOAT_EQ(c->expSlider->sliderValue(), 1.0f);
  EXPECT_FALSE(c->animating);
}

}  // namespace

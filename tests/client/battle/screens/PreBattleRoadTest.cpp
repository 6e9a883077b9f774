/*
 * Drives the pre-battle screen with presses, drags and taps against a local game server and checks
 * the formation in memory, its saved copy and the requests sent. SetUp logs in and places three
 * team cards and the lent assist card at positions 0 to 3, which is where the tests start from.
 * Drags are given in the scene's units and turned into pixels by DragBy; swaps are then read back
 * through the formation, the saved positions and the slots' labels. The start tests follow the tap
 * to the battle scene or show that nothing was sent, and the last two cover the tutorial's own
 * formation rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "PreBattleWorld.h"
#include "battle/BattleRoundData.h"
#include "battle/screens/BattleScreensPrefabs.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "core/SceneNames.h"
#include "core/roots/CardLarge.h"
#include "core/roots/LanguageManger.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "player/FormationKeys.h"
#include "protocol/messages/CSBattleData.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuidePlayer.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using C = BattleBeforeController;
using Index = MainUILogic::ChildIndex;
using Formation = std::array<int64_t, 6>;

constexpr int32_t kCSBattleData = 20015;
constexpr int32_t kAssistListRequest = 20044;
// Touch deltas are screen pixels: the main scene's root is 720 units high, the screen 576 pixels.
constexpr int kScreenHeight = 576;
// This is 1.25, so a drag of 225 units is sent as 180 pixels. The distances used in these tests
// all come to whole pixels, for example 90 units to 72, so a drop meant for a box's edge lands
// exactly on it.
constexpr float kUnitsPerPixel = 720.0f / kScreenHeight;

std::string Words(int32_t id) { return LanguageManger::GetMe().GetWords(id); }

class PreBattleRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside LogIn returns only from LogIn; the wrapper makes it end SetUp too, so
    // the formation is not built for a player who is not logged in.
    ASSERT_NO_FATAL_FAILURE(world.LogIn());
    // The height must be the one kUnitsPerPixel is worked out from, or every drag would land
    // somewhere other than the test tables say.
    eng::Screen::SetResolution(960, kScreenHeight);
    world.ChooseStageAndAssist();
  }

  eng::Ref<eng::GameObject> Position(const eng::Ref<C>& screen, int32_t i) {
    return screen->slotObjects[static_cast<size_t>(i)];
  }
  // Presses the position, moves it by (dx, dy) units and lets go.
  void DragBy(const eng::Ref<C>& screen, int32_t from, float dx, float dy) {
    // These assertions return from this helper only. A caller goes on after a failed press or
    // drag, so its later checks may fail as well; the first failure is the one to read.
    ASSERT_TRUE(world.Press(Position(screen, from)));
    ASSERT_TRUE(world.Drag({dx / kUnitsPerPixel, dy / kUnitsPerPixel}));
    ASSERT_TRUE(world.Release());
  }
  static int32_t StarsShown(const eng::Ref<eng::GameObject>& slot) {
    int32_t shown = 0;
    // A slot holds one child for each star it can show, so the star count is the number of those
    // children that are active.
    for (const auto star : C::StarChildren)
      if (PreBattleWorld::ChildOf(slot, std::string(C::StarsChild) + "/" + std::string(star))->activeSelf()) ++shown;
    return shown;
  }
  static std::string LevelOf(const eng::Ref<eng::GameObject>& slot) {
    return WorldScreensWorld::Text(PreBattleWorld::ChildOf(slot, C::LevelChild));
  }
  // The stored value is 32 bits wide, so callers cut the 64-bit card id down before comparing. A
  // key that was never written reads as 0, which differs from the -1 of an empty position, so a
  // missing save shows up at empty positions too.
  static int64_t SavedAt(size_t i) { return eng::PlayerPrefs::GetInt(std::string(FormationKeys::PositionKeys[i]), 0); }

  PreBattleWorld world;
};

TEST_F(PreBattleRoadTest, ThePositionsShowOwnedAndAssistCardsAndBothSkillTexts) {
  const auto screen = world.OpenBattleBefore();
  ASSERT_TRUE(screen);
  EXPECT_EQ(PreBattleWorld::Formation(), (Formation{world.leader, world.member1, world.member2, world.lent, -1, -1}));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::BattleBefore);
  struct Shown {
    bool active;
    std::string level;
    int32_t stars;
    int32_t templateId;
  };
  // One row for each position in formation order: the leader, the two members, the lent card, then
  // two empty positions whose slots must be hidden. For the hidden ones the other columns are not
  // compared.
  const std::vector<Shown> expected{{true, "5", 1, 1001},  {true, "2", 1, 1003}, {true, "3", 2, 1002},
                                    {true, "25", 6, 1391}, {false, "", 0, 0},    {false, "", 0, 0}};
  for (int32_t i = 0; i < 6; ++i) {
    const auto slot = Position(screen, i);
    ASSERT_EQ(slot->activeSelf(), expected[i].active) << i;
    if (!expected[i].active) continue;
    EXPECT_EQ(LevelOf(slot), expected[i].level) << i;
    EXPECT_EQ(StarsShown(slot), expected[i].stars) << i;
    EXPECT_EQ(slot->GetComponent<CardLarge>()->templateId, expected[i].templateId) << i;
  }
  // Leader 1001: Leaderskill 1; the assist's 1391: Leaderskill 2.
  EXPECT_EQ(WorldScreensWorld::Text(screen->leaderSkillLabel), Words(23500));
  EXPECT_TRUE(screen->assistSkillPanel->gameObject()->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(screen->assistSkillLabel), Words(23501));

  // A card that is neither owned nor the assist's is not drawn.
  screen->FreshIcon(Position(screen, 0), 987654321);
  // The same slot was active with the leader's card a moment ago, so this shows that an unknown
  // card id hides the slot and does not leave the old card standing.
  EXPECT_FALSE(Position(screen, 0)->activeSelf());
}

TEST_F(PreBattleRoadTest, AnAssistCardWithoutLeaderSkillShowsTheNoSkillText) {
  // This second call replaces the assist friend made by SetUp. Only the template differs; the lent
  // card's id and the way it is placed stay the same.
  world.ChooseStageAndAssist(1388);
  // The error is expected before the screen is opened because opening it is what fills in the
  // skill texts.
  world.ExpectLog(eng::LogType::Error, "has no leader skill");
  const auto screen = world.OpenBattleBefore();
  EXPECT_EQ(WorldScreensWorld::Text(screen->assistSkillLabel), std::string(C::kNoSkillText));
  EXPECT_EQ(WorldScreensWorld::Text(screen->leaderSkillLabel), Words(23500));
}

TEST_F(PreBattleRoadTest, DropsOutsideOrOnAnEdgeReturnHomeAndInsideSwap) {
  const auto screen = world.OpenBattleBefore();
  const Formation start = PreBattleWorld::Formation();
  struct Case {
    const char* what;
    int32_t from;
    float dx, dy;
    Formation after;
  };
  const int64_t L = world.leader, A = world.member1, B = world.member2, F = world.lent;
  // Homes: columns at x -200, 0, 200; rows at y 110 and -110; boxes 180 x 200.
  const std::vector<Case> cases{
      {"above every box", 0, 0, 225, start},
      {"on the right edge of column 0", 0, 90, 0, start},
      {"on the top edge of row 1", 0, 0, -100, start},
      {"between the rows", 1, 0, -110, start},
      {"onto its own box", 0, 45, 45, start},
      {"leader onto position 1", 0, 180, 0, {A, L, B, F, -1, -1}},
      {"member onto the empty position 5", 2, 0, -225, {A, L, -1, F, -1, B}},
  };
  // The cases run on one screen, so each starts from the formation the one before left. The first
  // five change nothing; the sixth swaps the first two cards, and the seventh's expected row
  // already contains that swap. Reordering the swapping rows means reworking their results.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DragBy(screen, c.from, c.dx, c.dy);
    // The dragged slot object goes back to its own home even after a swap: the cards change places
    // in the formation, the slot objects do not.
    const auto home = PreBattlePrefabs::kPositionHomes[static_cast<size_t>(c.from)];
    const auto at = Position(screen, c.from)->transform()->localPosition();
    EXPECT_EQ(at.x, home.x);
    EXPECT_EQ(at.y, home.y);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(PreBattleWorld::Formation(), c.after);
    EXPECT_EQ(Obj_MyselfPlayer::GetMe()->assistIndex, 3) << "only the assist card moves the assist position";
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(SavedAt(i), static_cast<int32_t>(c.after[i])) << i;
  }
  // The screen shows the new places.
  EXPECT_EQ(LevelOf(Position(screen, 1)), "5");
  // Position 2 gave its card to the empty position 5, so its slot must now be hidden and 5 must
  // show level 3.
  EXPECT_FALSE(Position(screen, 2)->activeSelf());
  EXPECT_EQ(LevelOf(Position(screen, 5)), "3");
}

TEST_F(PreBattleRoadTest, SwappingTheAssistCardMovesTheAssistPosition) {
  const auto screen = world.OpenBattleBefore();
  // Position 3 is the one below position 0, at y -110. Moving up 225 units ends at y 115, inside
  // position 0's span of 10 to 210, so the lent card and the leader change places.
  DragBy(screen, 3, 0, 225);
  EXPECT_EQ(PreBattleWorld::Formation(), (Formation{world.lent, world.member1, world.member2, world.leader, -1, -1}));
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->assistIndex, 0);
  // The default of -9 cannot be mistaken for the expected 0, so a key that was never written fails
  // here.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(FormationKeys::FormationAssistKey), -9), 0);
  EXPECT_EQ(LevelOf(Position(screen, 0)), "25");
}

TEST_F(PreBattleRoadTest, StartAsksForFightOneWithTheFriendAndLoadsTheBattleKeepingTheAssist) {
  const auto screen = world.OpenBattleBefore();
  const int32_t powerBefore = world.server.GetPlayer(world.self)->power;
  const auto start = PreBattleWorld::ChildOf(screen->gameObject(), C::StartButtonChild);
  ASSERT_TRUE(world.Tap(start));
  // The second tap comes before any wait, while the first request is still unanswered; the count
  // of sent requests below shows that it was ignored.
  ASSERT_TRUE(world.Tap(start));
  ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::BattleScene; }));
  const auto sent = world.server.Sent(kCSBattleData);
  ASSERT_EQ(sent.size(), 1u) << "a second press while the request is in flight sends nothing";
  const auto request = LocalGameServer::Parsed<msg::CSBattleData>(sent[0]);
  EXPECT_EQ(request.Round(), 1);
  EXPECT_EQ(request.MissionID(), PreBattleWorld::kStage);
  EXPECT_EQ(static_cast<int64_t>(request.Friendguid()), world.allyId);
  // Each entry is the card id, its position counted from 0 and the friend mark. The two empty
  // positions are left out of the request, and only the lent card carries the mark.
  std::vector<std::tuple<int64_t, int32_t, int32_t>> cards;
  for (const auto& card : request.infoList())
    cards.emplace_back(static_cast<int64_t>(card.Cardguid()), card.Place_idx(), card.Isfriend());
  EXPECT_EQ(cards, (std::vector<std::tuple<int64_t, int32_t, int32_t>>{
                       {world.leader, 0, 0}, {world.member1, 1, 0}, {world.member2, 2, 0}, {world.lent, 3, 1}}));
  // The stamina is taken on the server's own record of the player, which is why both values are
  // read from there and not from the client.
  EXPECT_EQ(world.server.GetPlayer(world.self)->power, powerBefore - PreBattleWorld::kStageStamina);
  ASSERT_TRUE(Obj_MyselfPlayer::GetMe()->battleRoundData);
  EXPECT_EQ(PreBattleWorld::Formation()[3], world.lent) << "leaving for the fight keeps the assist card";
}

// The activity chapter the server lists as open is one its stages can be fought in: from the
// chapter list's activity tab through its first stage and the assist picker to the start, which
// the server answers with the fight.
TEST_F(PreBattleRoadTest, AStageOfTheActivityChapterListedOpenIsFoughtAtStart) {
  // These screens come before the pre-battle one and are registered only here, since the other
  // tests open the pre-battle screen directly.
  BattleScreensPrefabs::Register();
  const auto root = world.MainRoot();
  const auto window = [&](Index index) { return root->getController(index); };
  root->LoadMainToPveSceneList();
  world.Step();
  const auto chapters = window(Index::PveSceneList)->GetComponent<PVEMainController>();
  chapters->OnBtnActivity();
  // List entries are found by child name: here the chapter's \"0\", below the stage's \"11\" and,
  // in the assist picker, the friend's account id.
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(chapters->activityGrid, "0")));
  world.Step();
  ASSERT_EQ(root->getCurrentWindowIndex(), Index::PveBossList);
  const auto stages = window(Index::PveBossList)->GetComponent<PVESubController>();
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(stages->grid, "11")));
  ASSERT_TRUE(world.StepUntil([&] { return root->getCurrentWindowIndex() == Index::SelectAssist; }));
  const auto picker = window(Index::SelectAssist)->GetComponent<SelectAssistController>();
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(picker->grid, std::to_string(world.allyId))));
  world.Step();
  ASSERT_EQ(root->getCurrentWindowIndex(), Index::BattleBefore);
  const auto screen = window(Index::BattleBefore)->GetComponent<C>();
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(screen->gameObject(), C::StartButtonChild)));
  ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::BattleScene; }));
  const auto sent = world.server.Sent(kCSBattleData);
  ASSERT_EQ(sent.size(), 1u);
  // SetUp had already chosen stage 1, so an 11 here shows that the tap on the stage replaced that
  // choice all the way to the request.
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSBattleData>(sent[0]).MissionID(), 11);
  EXPECT_EQ(world.server.GetPlayer(world.self)->fight.missionId, 11);
}

TEST_F(PreBattleRoadTest, BackDropsTheAssistCardInMemoryOnlyAndAsksForCandidatesAgain) {
  const auto screen = world.OpenBattleBefore();
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(screen->gameObject(), C::BackButtonChild)));
  ASSERT_TRUE(world.StepUntil([&] { return world.MainRoot()->getCurrentWindowIndex() == Index::SelectAssist; }));
  // The helper in SetUp fills in the assist friend by hand without asking the server, so the
  // single request counted here is the one that going back caused.
  EXPECT_EQ(world.server.Sent(kAssistListRequest).size(), 1u);
  EXPECT_EQ(PreBattleWorld::Formation(), (Formation{world.leader, world.member1, world.member2, -1, -1, -1}));
  // Memory and the saved copy differ on purpose at this point: position 3 is -1 in memory while
  // the preferences still hold the lent card's id.
  EXPECT_EQ(SavedAt(3), static_cast<int32_t>(world.lent)) << "the saved formation keeps the assist position";
}

TEST_F(PreBattleRoadTest, StartWithoutAChosenStageSendsNothing) {
  Obj_MyselfPlayer::GetMe()->curSubCopy = nullptr;
  const auto screen = world.OpenBattleBefore();
  // Expected only after the screen has opened, so the error belongs to the tap on start; opening
  // without a stage must not raise it.
  world.ExpectLog(eng::LogType::Error, "no stage chosen");
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(screen->gameObject(), C::StartButtonChild)));
  // The world has to come to rest first, or a request still on its way would be missed by the
  // check for an empty list.
  world.Settle();
  EXPECT_TRUE(world.server.Sent(kCSBattleData).empty());
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::BattleBefore);
}

// The server holds a fight's side to the rule the formation is checked by before it is sent:
// a card at two positions (here put there after the screen's refit) sends nothing and says why.
TEST_F(PreBattleRoadTest, AFormationTheFightRuleRefusesSendsNothing) {
  const auto screen = world.OpenBattleBefore();
  auto* me = Obj_MyselfPlayer::GetMe();
  // Member 1 now stands at positions 1 and 4. The change goes straight into memory, past the
  // screen, so the check made at start has to find it.
  me->battleArray[4] = me->battleArray[1];
  world.ExpectLog(eng::LogType::Error, "the formation holds a card twice");
  ASSERT_TRUE(world.Tap(PreBattleWorld::ChildOf(screen->gameObject(), C::StartButtonChild)));
  world.Settle();
  EXPECT_TRUE(world.server.Sent(kCSBattleData).empty());
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This card cannot be used here.");
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::BattleBefore);
}

TEST_F(PreBattleRoadTest, TheTutorialFixUpMovesPosition4To1OnlyWhen1IsEmpty) {
  const auto screen = world.OpenBattleBefore();
  const int64_t L = world.leader, A = world.member1, F = world.lent;
  struct Case {
    Formation before, after;
  };
  // The first row has a card at 1 and must stay as it is. The second has 1 empty and member 1 at
  // 4, so that card moves to 1 and leaves 4 empty.
  for (const auto& c : std::vector<Case>{{{L, A, -1, F, -1, -1}, {L, A, -1, F, -1, -1}},
                                         {{L, -1, -1, F, A, -1}, {L, A, -1, F, -1, -1}}}) {
    Obj_MyselfPlayer::GetMe()->battleArray = c.before;
    screen->GuideBattleArray();
    EXPECT_EQ(PreBattleWorld::Formation(), c.after);
    // The row was written straight into memory, so when nothing is moved the saved copy need not
    // match it. When a card is moved it must: position 2 was saved with member 2 in SetUp and has
    // to read -1 afterwards.
    if (c.after == c.before) continue;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(SavedAt(i), static_cast<int32_t>(c.after[i])) << "saved " << i;
  }
}

TEST_F(PreBattleRoadTest, TheDragLessonTakesOnlyPosition4AndMovesTheLessonOn) {
  auto overlay = WorldScreensWorld::Open(std::string(GuidePlayer::kWindowName))->GetComponent<GuidePlayer>();
  auto lesson = GuideCopy1_1::get_Instance();
  // The lesson gets its overlay and the tutorial its step before the screen opens, because opening
  // the screen already moves the lesson on and the drags below show and hide the overlay's
  // gesture.
  lesson->guidePlayer = overlay;
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_COPY1_1;
  const auto screen = world.OpenBattleBefore();
  const int32_t opened = lesson->subStep;
  EXPECT_EQ(opened, 1) << "opening the screen moves the lesson on";
  // Position 1 dropped where the ordinary boxes would take it onto position 0: a miss.
  DragBy(screen, 1, -200, 0);
  EXPECT_EQ(PreBattleWorld::Formation(), (Formation{world.leader, world.member1, world.member2, world.lent, -1, -1}));
  EXPECT_TRUE(overlay->copyGuide->activeSelf()) << "a miss shows the gesture again";
  EXPECT_EQ(lesson->subStep, opened);
  // Inside the ordinary box of 4 but outside the lesson's: still a miss.
  DragBy(screen, 1, 80, -220);
  // The card was let go at (80, -110). That is within 90 units of position 4's centre at x 0, so
  // an ordinary drag would have swapped; the lesson accepts a smaller area.
  EXPECT_EQ(lesson->subStep, opened);
  // Pressing hides the gesture; a drop inside the lesson's box swaps and moves the lesson on.
  ASSERT_TRUE(world.Press(Position(screen, 1)));
  EXPECT_FALSE(overlay->copyGuide->activeSelf());
  // Straight down by 220 units, from y 110 to -110, which is the centre of position 4.
  ASSERT_TRUE(world.Drag({0, -220 / kUnitsPerPixel}));
  ASSERT_TRUE(world.Release());
  EXPECT_EQ(PreBattleWorld::Formation(), (Formation{world.leader, -1, world.member2, world.lent, world.member1, -1}));
  EXPECT_EQ(lesson->subStep, opened + 1);
}

}  // namespace

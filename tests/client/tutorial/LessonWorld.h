#pragma once
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../screens/cards/CardScreensWorld.h"
#include "GameRules.h"
#include "battle/BattleRoundData.h"
#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/screens/BattleScreensPrefabs.h"
#include "core/SceneNames.h"
#include "core/TextConvert.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/StandInAssets.h"
#include "engine/BoxCollider.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UIPanel.h"
#include "player/AssistFriend.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardsPrefabs.h"
#include "screens/lottery/LotteryPrefabs.h"
#include "tables/TableManager.h"
#include "tutorial/GuideBasic.h"
#include "tutorial/GuideDirector.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuidePlayer.h"

// The main scene with every screen a lesson passes (bars, team tab and pickers, the stage road
// and the windows after a fight, shop, lottery, tasks, level-up and the card picker) and the
// tutorial's overlay, against the local game server over loopback. A test puts its player on
// the server and enters the game as a login does: the login scene, the login and the player's
// data, then the main scene, whose team tab starts the lesson of the step the login gave.
class LessonWorld : public CardScreensWorld {
 public:
  using Me = Games::CharacterLogic::Obj_MyselfPlayer;
  using Index = MainUILogic::ChildIndex;
  using Arrow = GuideBasic::Arrow;

  LessonWorld() {
    CardsPrefabs::Register();
    LotteryPrefabs::Register();
    BattleScreensPrefabs::Register();
    BattleHudPrefabs::Register();
    StandInAssets::RegisterNamedByTables();
    StandInAssets::RegisterSounds();
    BattleStandInAssets::Register();
  }

  // The lessons' steps in the order a player meets them, and the stage each stage lesson fights.
  static constexpr std::array<int32_t, 16> kRoad = {101, 102, 201, 103, 202, 104, 203, 105,
                                                    106, 107, 108, 109, 110, 111, 112, 900};
  static constexpr std::array<std::pair<int32_t, int32_t>, 6> kLessonStages = {
      {{201, 1}, {202, 2}, {203, 3}, {108, 4}, {110, 5}, {112, 6}}};
  static size_t RoadPlace(int32_t step) {
    return static_cast<size_t>(std::find(kRoad.begin(), kRoad.end(), step) - kRoad.begin());
  }
  // The step a login's finished step resumes the tutorial at.
  static int32_t ResumedStep(int32_t finishStep) { return GuideManager::Successor(finishStep, finishStep); }

  // A player in the tutorial whose finished step the server reports, with the data of a player
  // who has gone that far: leader 1016 and member 1012, three cards beside the team, the first
  // five stages open and those of the lessons before the step cleared, the leader grown once the
  // level-up lesson is behind, money, diamonds for one draw and stamina; task 1009 finished, its
  // reward not yet claimed.
  Player Newcomer(int32_t finishStep) { return Newcomer(finishStep, ResumedStep(finishStep)); }
  // The same with the data of a player who has gone as far as step `doneUpTo`.
  Player Newcomer(int32_t finishStep, int32_t doneUpTo) {
    Player p = server.NewPlayer();
    p.name = "Newcomer";
    p.level = 5;
    p.money = 20000;
    p.dollar = 280;
    p.power = 60;
    p.bagCapacity = 40;
    p.friendMax = 20;
    p.finishStep = finishStep;
    leader = p.AddCard(kLeaderTemplate);
    if (RoadPlace(doneUpTo) > RoadPlace(GuideManager::GUIDE_UPDATE)) p.FindCard(leader)->level = 3;
    member = p.AddCard(1012);
    p.team = {leader, member};
    beside = {p.AddCard(1190), p.AddCard(1001), p.AddCard(1002)};
    p.stages = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    for (const auto& [lesson, stage] : kLessonStages)
      if (RoadPlace(lesson) < RoadPlace(doneUpTo)) p.stages[stage] = 1;
    auto gift = std::find_if(p.tasks.begin(), p.tasks.end(), [](const auto& t) { return t.templateId == kGiftTask; });
    if (gift == p.tasks.end()) gift = p.tasks.insert(p.tasks.end(), Player::Task{kGiftTask, 0, 0});
    gift->progress = 5;
    gift->state = GameRules::kTaskClaimable;
    return p;
  }

  // Logs in as the player and fetches its data in the login scene, then opens the main scene.
  void Enter(const Player& player) {
    account = server.PutPlayer(player);
    ASSERT_TRUE(server.LogIn(*this, std::to_string(account)));
    ASSERT_TRUE(server.FetchUserInfo(*this));
    Boot(SceneNames::MainScene);
    Step();
  }

  // FightAndReturn's step after the fight: the one the end-of-stage reply left.
  static constexpr int32_t kAsReported = -1;
  // A stage's fights asked for over the wire, as the pre-battle screen does, with the stranger
  // "Lender" beside the team, and the close; then the main scene again, on the result window.
  // The fight leaves no card pages: the result's button goes on to the friendship window.
  void FightAndReturn(int32_t stage, int32_t rounds, int32_t stepAfter) {
    Player lender = server.NewPlayer();
    lender.name = "Lender";
    lender.level = 9;
    lender.team = {lender.AddCard(1008)};
    lenderId = server.PutPlayer(lender);
    auto* me = Me::GetMe();
    me->isPVPMode = false;
    me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(stage);
    const auto* row = QvGame::Table::TableManager::GetCopydetailByID(stage);
    ASSERT_TRUE(row);
    for (const auto& chapter : me->normalMainCopyList)
      if (chapter && chapter->copyId == row->get_Copyfather()) me->curMainCopy = chapter;
    // As the chapter list leaves it when its list was not asked for.
    if (!me->curMainCopy) me->curMainCopy = std::make_shared<Games::LogicObject::MainCopy>(row->get_Copyfather());
    auto friendCard = std::make_shared<AssistFriend>();
    friendCard->name = "Lender";
    friendCard->guid = lenderId;
    friendCard->cardTemplateId = 1008;
    friendCard->cardLevel = 1;
    me->curAssistFriend = friendCard;
    // Asked for without the battle scene, whose cards the later fights name.
    if (rounds > 1) ExpectLog(eng::LogType::Error, "card not on the battle screen");
    for (int32_t round = 1; round <= rounds; ++round) {
      bool done = false;
      card_net::NetworkSender::Instance().AskBattleData([&](bool ok) { done = ok; }, round, stage);
      ASSERT_TRUE(StepUntil([&] { return done; })) << "fight " << round;
    }
    me->battleRoundData->resultPending = true;
    bool closed = false;
    card_net::NetworkSender::Instance().ClearBattleData([&](bool ok) { closed = ok; }, 1);
    ASSERT_TRUE(StepUntil([&] { return closed; }));
    me->SetUserBagData(me->battleRoundData->bagData);
    me->SetUserCopyData(me->battleRoundData->copyData);
    me->heroDetailIdList.clear();
    // The stage lesson finished its step as the fight was granted.
    if (stepAfter != kAsReported) {
      GuideManager::get_Instance()->guideStep = stepAfter;
      GuideManager::get_Instance()->guideShowing = false;
    }
    Boot(SceneNames::MainScene);
    Step();
    ASSERT_EQ(Current(), Index::BattleEnd);
  }

  static Me& Model() { return *Me::GetMe(); }
  static GuideManager& Guide() { return *GuideManager::get_Instance(); }
  static Index Current() { return MainRoot()->getCurrentWindowIndex(); }
  template <class C>
  static eng::Ref<C> Window(Index index) {
    const auto go = MainRoot()->getController(index);
    return go ? go->GetComponent<C>() : eng::Ref<C>();
  }
  static eng::Ref<GuidePlayer> Overlay() {
    const auto director = eng::Object::FindObjectOfType<GuideDirector>();
    const auto overlay = director ? director->transform()->Find(GuidePlayer::kWindowName) : eng::Ref<eng::Transform>();
    return overlay ? overlay->GetComponent<GuidePlayer>() : eng::Ref<GuidePlayer>();
  }
  template <class Script>
  static eng::Ref<Script> Lesson() {
    return eng::Object::FindObjectOfType<Script>();
  }
  // A card template's name as the tips and the speaker label show it.
  static std::string NameOf(int32_t templateId) {
    const auto* card = QvGame::Table::TableManager::GetCardByID(templateId);
    const auto* look = card ? QvGame::Table::TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
    return look ? LanguageManger::GetMe().GetWords(look->get_Name()) : std::string("<no row>");
  }
  // The tip as the overlay shows it: its {0} names the tutorial's selected card.
  static std::string Tip(int32_t tipId) {
    const std::string words = LanguageManger::GetMe().GetWords(tipId);
    if (Guide().selectedTempletID() == 0) return words;
    const std::array<std::string, 1> name{NameOf(Guide().selectedTempletID())};
    return TextConvert::Format(words, name);
  }

  // A speech: the mask with the speaker's name and the tip, no arrow, the next button live.
  static ::testing::AssertionResult Speaking(int32_t tipId, int32_t speakerTemplate) {
    const auto overlay = Overlay();
    if (!overlay || !overlay->gameObject()->activeSelf()) return ::testing::AssertionFailure() << "no overlay shown";
    if (!overlay->zhao->activeSelf()) return ::testing::AssertionFailure() << "no mask";
    if (overlay->row->activeSelf()) return ::testing::AssertionFailure() << "an arrow beside the speech";
    if (!overlay->nextStepCallback) return ::testing::AssertionFailure() << "the next button does nothing";
    if (overlay->tipLabel->text() != Tip(tipId))
      return ::testing::AssertionFailure()
             << "tip '" << overlay->tipLabel->text() << "', not " << tipId << " '" << Tip(tipId) << "'";
    if (overlay->nameLabel->text() != NameOf(speakerTemplate))
      return ::testing::AssertionFailure()
             << "speaker '" << overlay->nameLabel->text() << "', not " << NameOf(speakerTemplate);
    return ::testing::AssertionSuccess();
  }
  // The arrow on the anchor's collider top, summed up its hierarchy as the anchor asks; the
  // anchor raised above the mask; no mask, and the next button does nothing.
  static ::testing::AssertionResult Pointing(const eng::Ref<eng::GameObject>& anchor, Arrow arrow) {
    const auto overlay = Overlay();
    if (!anchor) return ::testing::AssertionFailure() << "no anchor";
    if (!overlay || !overlay->gameObject()->activeSelf()) return ::testing::AssertionFailure() << "no overlay shown";
    if (!overlay->row->activeSelf()) return ::testing::AssertionFailure() << "no arrow";
    if (overlay->zhao->activeSelf()) return ::testing::AssertionFailure() << "the mask speaks";
    if (overlay->nextStepCallback) return ::testing::AssertionFailure() << "the next button is live";
    const auto box = anchor->GetComponent<eng::BoxCollider>();
    if (!box) return ::testing::AssertionFailure() << anchor->name() << " has no collider";
    const auto t = anchor->transform();
    eng::Vector3 at = box->center + eng::Vector3(0, box->size.y / 2, 0) + t->localPosition();
    if (arrow == Arrow::PS || arrow == Arrow::GPS) at += t->parent()->localPosition();
    if (arrow == Arrow::GS || arrow == Arrow::GPS) at += t->parent()->parent()->localPosition();
    if (overlay->row->transform()->localPosition() != at)
      return ::testing::AssertionFailure() << "the arrow is not on " << anchor->name();
    if (!anchor->GetComponent<UIPanel>()) return ::testing::AssertionFailure() << anchor->name() << " not raised";
    return ::testing::AssertionSuccess();
  }
  // Neither mask nor arrow, the next button doing nothing.
  static ::testing::AssertionResult Hidden() {
    const auto overlay = Overlay();
    if (!overlay) return ::testing::AssertionFailure() << "no overlay";
    if (overlay->zhao->activeSelf() || overlay->row->activeSelf() || overlay->nextStepCallback)
      return ::testing::AssertionFailure() << "the overlay still shows or listens";
    return ::testing::AssertionSuccess();
  }
  // Taps the overlay's next button.
  bool Next() {
    const auto overlay = Overlay();
    const auto button = overlay ? overlay->zhao->transform()->Find(GuidePlayer::kNextButtonChild) : nullptr;
    return button && Tap(button->gameObject());
  }
  // Lets the request in flight end and the lesson's waits after it (they poll every 0.02 s).
  bool Flow() {
    Steps(4);
    const bool ended = Settle();
    Steps(4);
    return ended;
  }

  static constexpr int32_t kLeaderTemplate = 1016;
  static constexpr int32_t kGiftTask = 1009;
  int64_t account = 0;
  int64_t leader = 0;
  int64_t member = 0;
  std::vector<int64_t> beside;
  int64_t lenderId = 0;
};

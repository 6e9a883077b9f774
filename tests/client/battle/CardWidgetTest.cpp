/*
 * Plays one short fight in a booted battle scene, then works the cards by touch: the paid revive
 * of a dead card and drags that change the formation. DropFight writes the fight into the player's
 * round data before Boot. The drop test runs it to the win; the touch tests build a WaitingWorld,
 * which stops in the wait after the fight. Results are read from the player model, the cards, the
 * message box and the recorded trace. The last test needs no fight and inspects the prefabs'
 * clips.
 */
#include <gtest/gtest.h>

#include <string>

#include "FieldWorld.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/BattleFieldPrefabs.h"
#include "battle/field/CardBattle.h"
#include "battle/field/DraggableCard.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTopUI.h"
#include "battle/skills/SkillCombine.h"
#include "core/SoundResource.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using namespace Games::LogicObject;
using namespace fieldtest;

namespace {

using P = BattlePlayer::BattlePhase;
constexpr int32_t kWaiting = static_cast<int32_t>(P::WaitingCmd);

// A bag is a type and an amount: type 1 is money, type 2 a card. The 300 hp equal the blow each
// enemy takes in DropFight, so a single hit kills it.
std::shared_ptr<TroopMember> Dropping(int32_t place, int32_t card, int64_t guid, DropBag bag) {
  auto m = Member(place, card, guid, 300);
  m->dropBag = bag;
  return m;
}

// Own cards on 0, 1, 2 (the one on 1 dies); enemies dropping 250 money, a card and nothing
// (a money bag of 0); the last step kills the last two enemies together.
void DropFight(BattleRoundData& d, bool lastFight) {
  d.ClearBattleData();
  d.troopData.selfMembers = {Member(0, 1001, 101, 500), Member(1, 1002, 102, 400), Member(2, 1003, 103, 400)};
  d.troopData.otherMembers = {Dropping(6, 1004, 201, {1, 250}), Dropping(7, 1001, 202, {2, 1}),
                              Dropping(8, 1002, 203, {1, 0})};
  BattleTurn t;
  // Per target a hit gives the slot, the change and the hp left. Enemy 6 takes all 400 from the
  // card on 1, the dead card the revive tests need.
  t.steps.push_back(Step(6, kSlash, 300, {{1, -400, 0}}));
  t.steps.push_back(Step(0, kSlash, 500, {{6, -300, 0}}));
  t.steps.push_back(Step(2, kSlash, 400, {{7, -300, 0}, {8, -300, 0}}));
  d.battleRound.turns = {t};
  d.isWin = true;
  d.isLastBattle = lastFight;
  d.roundCount = 3;
  d.missionId = 3;
}

eng::Ref<BattleTopUI> TopBar() {
  auto go = eng::GameObject::Find(BattleTopUI::TopUIObjectName);
  return go ? go->GetComponent<BattleTopUI>() : eng::Ref<BattleTopUI>();
}

TEST(CardWidgetTest, EveryKilledEnemysDropReachesTheTopBarAtEverySpeed) {
  for (int speed : {1, 2, 3}) {
    SCOPED_TRACE(speed);
    FieldWorld w;
    w.AllowErrors();
    Obj_MyselfPlayer::GetMe()->battleSpeed = speed;
    DropFight(w.Data(), true);
    w.Boot();
    // Real frames of 1/32 s: the game runs `speed` times faster.
    ASSERT_TRUE(w.RunToPhase(static_cast<int32_t>(P::ShowWin)));
    auto bar = TopBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->moneyCount, 250);
    EXPECT_EQ(bar->cardCount, 1);
    EXPECT_EQ(bar->itemCount, 0);
    // Each pickup that reached the bar is on the trace: the money, then the card.
    EXPECT_EQ(w.trace.Only({"drop"}), (std::vector<Event>{{"drop", 0, 1}, {"drop", 0, 2}}));
  }
}

// A world stopped in the wait after DropFight, with the card on 1 dead. The fight is not the last
// one, so the battle doesn't run on to the win.
class WaitingWorld : public FieldWorld {
 public:
  explicit WaitingWorld(void (*beforeBoot)() = nullptr) {
    AllowErrors();
    // Runs after FieldWorld registered its assets and before the scene loads, so a test can
    // replace a prefab here.
    if (beforeBoot) beforeBoot();
    auto* me = Obj_MyselfPlayer::GetMe();
    // Maps slot to card guid, with -1 for an empty slot. It must agree with the own cards
    // DropFight puts on 0, 1 and 2.
    me->battleArray = {101, 102, 103, -1, -1, -1};
    DropFight(Data(), false);
    Boot();
    // A constructor can't hold an ASSERT, so a failure here is reported but the test body still
    // runs.
    EXPECT_TRUE(RunToPhase(kWaiting));
    Steps(4);
  }
  static std::shared_ptr<BattleCard> At(int32_t slot) { return BattleCardManager::GetMe()->FindCardBySlotIndex(slot); }
  static std::string BoxText() {
    auto box = BoxManager::getCurrentBox();
    auto controller = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
    auto label =
        controller && controller->textLabel ? controller->textLabel->GetComponent<UILabel>() : eng::Ref<UILabel>();
    return label ? label->text() : std::string();
  }
  // Drags the card standing on `slot` by dx, dy local units (the screen is 1024 high).
  void DragCard(int32_t slot, float dx, float dy) {
    Press(At(slot)->cardObject);
    Drag({dx, dy});
    Release();
    Step();
  }
};

TEST(CardWidgetTest, ReviveOffersTheRisingPriceAndChargesOnlyWhatThePlayerHas) {
  WaitingWorld w;
  auto* me = Obj_MyselfPlayer::GetMe();
  me->reviveTimes = 2;
  // One short of the price: with reviveTimes at 2 the revive costs 3000, and the box must name
  // both sums.
  me->money = 2999;
  auto dead = WaitingWorld::At(1);
  ASSERT_EQ(dead->state, 1);
  ASSERT_TRUE(w.Tap(dead->cardObject));
  EXPECT_NE(WaitingWorld::BoxText().find("2999"), std::string::npos);
  EXPECT_NE(WaitingWorld::BoxText().find("3000"), std::string::npos);
  ASSERT_TRUE(w.Tap(BoxManager::getYesButton()));
  w.Step();
  EXPECT_EQ(WaitingWorld::BoxText(), "You do not have enough money to revive this card.");
  EXPECT_EQ(dead->state, 1);
  EXPECT_EQ(me->money, 2999);
  EXPECT_EQ(me->reviveTimes, 2);

  BoxManager::removeMessage();
  me->money = 3000;
  ASSERT_TRUE(w.Tap(dead->cardObject));
  ASSERT_TRUE(w.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(dead->state, 0);
  EXPECT_EQ(me->money, 0);
  EXPECT_EQ(me->reviveTimes, 3);
  auto widget = dead->cardObject->GetComponent<CardBattle>();
  // The card is alive and paid for while the effect still runs; 0.6 s later the effect must have
  // ended and hidden its angle object.
  EXPECT_TRUE(widget->isReviving);
  EXPECT_EQ(w.CountLog(eng::LogType::Log, "AudioManager: play " + SoundResource::ToString(SoundResource::CardRevive)),
            1u);
  w.RunFor(0.6f);
  EXPECT_FALSE(widget->isReviving);
  EXPECT_FALSE(widget->angleObject->activeSelf());
}

TEST(CardWidgetTest, AMissingReviveEffectLeavesTheCardRevivedAndDraggable) {
  // An effect without its sprite stands for missing art.
  WaitingWorld w([] {
    eng::Prefabs::Add(std::string(CardBattle::ReviveEffectPath), [](eng::PrefabBuilder& b) { b.Root("ReviveEffect"); });
  });
  auto* me = Obj_MyselfPlayer::GetMe();
  me->money = 1000;
  auto dead = WaitingWorld::At(1);
  ASSERT_TRUE(w.Tap(dead->cardObject));
  ASSERT_TRUE(w.Tap(BoxManager::getYesButton()));
  auto widget = dead->cardObject->GetComponent<CardBattle>();
  EXPECT_EQ(dead->state, 0);
  EXPECT_EQ(me->money, 0);
  // No RunFor comes before this check: with no sprite to play, the card must not be left waiting
  // for an effect that never ends.
  EXPECT_FALSE(widget->isReviving);
  EXPECT_FALSE(widget->angleObject->activeSelf());
}

TEST(CardWidgetTest, ADropInsideAColumnMovesTheCardAndSavesTheFormation) {
  WaitingWorld w;
  auto* me = Obj_MyselfPlayer::GetMe();
  me->assistIndex = 2;
  // Column 1's centre is at x 0; the card on 0 stands at -200.
  w.DragCard(0, 279, 0);
  // -200 + 279 = 79, inside the 80 units a column reaches to either side of its centre, so 101
  // lands on 1 and 102 goes to 0 in exchange.
  EXPECT_EQ(me->battleArray[1], 101);
  EXPECT_EQ(me->battleArray[0], 102);
  EXPECT_EQ(WaitingWorld::At(1)->cardGuid, 101);
  EXPECT_EQ(WaitingWorld::At(0)->cardGuid, 102);
  EXPECT_FLOAT_EQ(WaitingWorld::At(1)->cardObject->transform()->localPosition().x, 0.0f);
  EXPECT_EQ(WaitingWorld::At(1)->cardObject->GetComponent<DraggableCard>()->slotIndex, 1);
  // At 81 units right, or exactly on an edge, it snaps back.
  for (float dx : {281.0f, 280.0f}) {
    // From x 0 the card ends at 281 or 280, which is 81 or 80 from column 2's centre at 200; the
    // edge itself is outside, so the formation stays.
    w.DragCard(1, dx, 0);
    EXPECT_EQ(me->battleArray[1], 101);
    EXPECT_FLOAT_EQ(WaitingWorld::At(1)->cardObject->transform()->localPosition().x, 0.0f);
  }
  // The assist friend's card from 2 to 5 takes the assist index along.
  w.DragCard(2, 0, -200);
  // Down 200 takes the card from the row at y 100 to the one at y -100 in the same column. Slot 5
  // was empty, so -1 is left behind on 2.
  EXPECT_EQ(me->assistIndex, 5);
  EXPECT_EQ(me->battleArray[5], 103);
  EXPECT_EQ(me->battleArray[2], -1);
  EXPECT_EQ(WaitingWorld::At(5)->cardGuid, 103);
}

TEST(CardWidgetTest, NoDragOrOfferOutsideTheWaitOrUnderTheWaitingBox) {
  auto* me = Obj_MyselfPlayer::GetMe();
  {
    WaitingWorld w;
    // The world's constructor releases the player model, so the pointer has to be fetched again
    // after every new world.
    me = Obj_MyselfPlayer::GetMe();
    me->money = 5000;
    auto dead = WaitingWorld::At(1);
    // A touch that moved the card is no tap.
    w.Press(dead->cardObject);
    w.Drag({5, 0});
    w.Release();
    EXPECT_FALSE(BoxManager::getCurrentBox());
    // Under the waiting box: neither drag nor offer.
    BoxManager::showWaitingBox("...");
    w.DragCard(0, 279, 0);
    EXPECT_EQ(me->battleArray[0], 101);
    w.Tap(dead->cardObject);
    EXPECT_TRUE(CardBattle::WaitingBoxOpen());
    BoxManager::removeWaitingMessage();
    w.Step();
    // Auto-forward on: no offer.
    me->autoForward = true;
    w.Tap(dead->cardObject);
    EXPECT_FALSE(BoxManager::getCurrentBox());
  }
  for (auto phase : {P::ShowTrophy, P::ShowWin}) {
    WaitingWorld w;
    me = Obj_MyselfPlayer::GetMe();
    // Sets the phase directly in a world that stands in the wait, so only the phase differs from
    // the cases that work.
    BattlePlayer::Find()->battlePhase = phase;
    w.DragCard(0, 279, 0);
    EXPECT_EQ(me->battleArray[0], 101);
    w.Tap(WaitingWorld::At(1)->cardObject);
    EXPECT_FALSE(BoxManager::getCurrentBox());
  }
}

// The card, the portrait and the revive effect: every clip event reaches a method of its
// object, and every clip a stage waits for ends.
TEST(CardWidgetTest, EveryFieldPrefabEventHasAReceiverAndEveryWaitedClipEnds) {
  FieldWorld w;
  BattleFieldPrefabs::Register();
  int events = 0;
  for (const auto path : {BattleFieldPrefabs::CardPrefabPath, SkillCombine::HeTiPrefabPath,
                          CardBattle::ReviveEffectPath, Skill::SkillNamePrefabPath}) {
    auto go = eng::Object::Instantiate(eng::Resources::Load(path));
    ASSERT_TRUE(go) << path;
    for (const auto& anim : go->GetComponentsInChildren<eng::Animation>(true)) {
      for (const auto* clip : anim->GetClips()) {
        // A looping clip never ends, and a stage that waits for it would hang.
        EXPECT_EQ(clip->wrapMode, eng::WrapMode::Once) << path << ": " << clip->name;
        for (const auto& e : clip->events) {
          bool received = false;
          for (const auto& c : anim->gameObject()->components())
            received |= c->messageTable() && c->messageTable()->HasMessage(e.functionName);
          EXPECT_TRUE(received) << path << ": " << e.functionName;
          ++events;
        }
      }
    }
    eng::Object::Destroy(go);
  }
  // Proves that the loops above saw events at all; prefabs that lost their clips would otherwise
  // pass unnoticed.
  EXPECT_EQ(events, 3 + 2) << "the march's three, the portrait's two";
  auto effect = eng::Object::Instantiate(eng::Resources::Load(CardBattle::ReviveEffectPath));
  auto sprite = effect->GetComponent<tk2dAnimatedSprite>();
  ASSERT_TRUE(sprite);
  // The revive effect is a sprite animation rather than an eng::Animation clip, so the loop above
  // doesn't cover its wrap mode.
  EXPECT_EQ(sprite->Library()->GetClipById(sprite->clipId)->wrapMode, tk2dSpriteAnimationClip::WrapMode::Once);
}

}  // namespace

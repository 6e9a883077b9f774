#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FieldWorld.h"
#include "battle/BattleStandInAssets.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/Buff.h"
#include "battle/field/BuffManager.h"
#include "battle/field/HeTi.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/skills/AimAngle.h"
#include "battle/skills/SkillCombine.h"
#include "engine/Animation.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "tk2d/tk2dSpriteAnimation.h"
#include "tk2d/tk2dSpriteCollectionData.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using namespace Games::LogicObject;
using namespace fieldtest;

namespace {

using P = BattlePlayer::BattlePhase;
constexpr float kFrame = 1.0f / 32.0f;

// Counts the shake messages the combined attack sends.
class ShakeProbe : public eng::Script<ShakeProbe> {
 public:
  static void Messages(eng::MessageTable<ShakeProbe>& t) {
    t.On(std::string(SkillCombine::StartShakeMessage), &ShakeProbe::StartShake);
    t.On(std::string(SkillCombine::StopShakeMessage), &ShakeProbe::StopShake);
  }
  void StartShake() { ++starts; }
  void StopShake() { ++stops; }
  int starts = 0;
  int stops = 0;
};

TEST(AimAngleTest, PointsTheSpriteFromOwnerToAim) {
  struct Case {
    float dx, dy, angle;
  } cases[] = {
      {0, 800, 0},        // straight up (the Part's targets at x 100 and 300, y 900, owner at 200, 100)
      {0, -5, -180},      // straight down
      {-200, 200, 45},    // owner (300, 100), target (100, 300)
      {200, 200, -45},    // dx >= 0, dy >= 0: A - 90
      {-200, -200, 135},  // dx < 0, dy < 0: 90 + A
      {200, -200, -135},  // dx >= 0, dy < 0: -(90 + A)
      {100, 0, -90},     {-100, 0, 90}, {0, 0, 0},  // no direction: keeps pointing up
  };
  for (const auto& c : cases) EXPECT_NEAR(AimAngle(c.dx, c.dy), c.angle, 1e-4f) << c.dx << "," << c.dy;
}

// Own card 0 against enemies on 6 and 7; the last step kills both, so the fight closes.
void KindsFight(BattleRoundData& d, int32_t skill, int32_t partner = -1) {
  d.ClearBattleData();
  d.troopData.selfMembers = {Member(0, 1001, 101, 500, kSlash, skill == kTwin ? -1 : skill, kTwin),
                             Member(1, 1002, 102, 400)};
  d.troopData.otherMembers = {Member(6, 1003, 201, 300), Member(7, 1004, 202, 300)};
  BattleTurn t;
  t.steps.push_back(Step(0, skill, 500, {{6, -100, 200}, {7, -50, 250}}, {}, partner));
  t.steps.push_back(Step(0, kSlash, 500, {{6, -200, 0}, {7, -250, 0}}));
  d.battleRound.turns = {t};
  d.isWin = true;
  d.isLastBattle = true;
  d.roundCount = 3;
  d.missionId = 3;
}

struct Timing {
  float hit6, hit7, end6, end7;
};

// Seconds from the first step's start to each target's hit start and end.
Timing FirstStep(const Recorder& r) {
  const Event* step = r.First("step", 0);
  float hits[2] = {-1, -1}, ends[2] = {-1, -1};
  bool inFirst = false;
  for (const auto& e : r.events) {
    if (e.what == "step") inFirst = (&e == step);
    if (!inFirst) continue;
    if (e.what == "hit" && hits[e.a - 6] < 0) hits[e.a - 6] = e.time - step->time;
    if (e.what == "hitEnd" && ends[e.a - 6] < 0) ends[e.a - 6] = e.time - step->time;
  }
  return {hits[0], hits[1], ends[0], ends[1]};
}

// Own card 0 at (-200, 100); the enemy frames put the targets where each case needs them.
Timing PlayFirstStep(int32_t skill, std::vector<eng::Vector3> enemies, int speed) {
  FieldWorld w;
  w.AllowErrors();
  Obj_MyselfPlayer::GetMe()->battleSpeed = speed;
  KindsFight(w.Data(), skill, 1);
  w.Boot(true, std::move(enemies));
  EXPECT_TRUE(w.RunToClose(kFrame / static_cast<float>(speed)));
  return FirstStep(w.trace);
}

TEST(TravellingSkillTest, ProjectileAndBeamHitWhenTheyArrive) {
  // Attack clips last 0.5 s, hit clips 0.5 s; beams 20 flagged frames at 20 fps.
  const eng::Vector3 far6{-200, 535, 0}, far7{-200, 1000, 0};
  for (int speed : {1, 3}) {
    SCOPED_TRACE(speed);
    // FlyTime 250: both land 0.25 s after the attack effect.
    auto arrow = PlayFirstStep(kArrow, {far6, far7}, speed);
    EXPECT_NEAR(arrow.hit6, 0.75f, 2 * kFrame + 1e-4f);
    EXPECT_NEAR(arrow.hit7, 0.75f, 2 * kFrame + 1e-4f);
    EXPECT_NEAR(arrow.end6, 1.25f, 2 * kFrame + 1e-4f);
    // Distance 435 (hit frame 10, 0.5 s into the beam) alone, then 900 alone: the clip end.
    auto near = PlayFirstStep(kLance, {far6, {235, 100, 0}}, speed);
    EXPECT_NEAR(near.hit6, 1.0f, 2 * kFrame + 1e-4f);
    EXPECT_NEAR(near.hit7, 1.0f, 2 * kFrame + 1e-4f);
    auto beyond = PlayFirstStep(kLance, {far7, {700, 100, 0}}, speed);
    EXPECT_NEAR(beyond.hit6, 1.5f, 2 * kFrame + 1e-4f);
    // Distances 200 then 600: both beams use 600 (hit frame 13).
    auto shared = PlayFirstStep(kLance, {{-200, 300, 0}, {-200, 700, 0}}, speed);
    EXPECT_NEAR(shared.hit6, 0.5f + 13.0f / 20.0f, 2 * kFrame + 1e-4f);
    EXPECT_NEAR(shared.hit7, shared.hit6, 1e-4f);
  }
}

TEST(TravellingSkillTest, FlyTimeZeroLandsAtOnceAndNegativeFliesHalfASecond) {
  auto zero = PlayFirstStep(kArrow0, {{0, 300, 0}, {200, 300, 0}}, 1);
  EXPECT_NEAR(zero.hit6, 0.5f, 2 * kFrame + 1e-4f);
  FieldWorld w;
  w.AllowErrors();
  KindsFight(w.Data(), kArrowNeg, 1);
  w.Boot(true, {{0, 300, 0}, {200, 300, 0}});
  w.ExpectLog(eng::LogType::Warning, "FlyTime -100");
  ASSERT_TRUE(w.RunToClose());
  EXPECT_NEAR(FirstStep(w.trace).hit6, 1.0f, 2 * kFrame + 1e-4f);
}

TEST(CombinedSkillTest, PortraitThenOneHitOnTheDefendingHalfWithShake) {
  for (int speed : {1, 3}) {
    SCOPED_TRACE(speed);
    FieldWorld w;
    w.AllowErrors();
    Obj_MyselfPlayer::GetMe()->battleSpeed = speed;
    KindsFight(w.Data(), kTwin, 1);
    w.Boot(true, {{0, 300, 0}, {200, 300, 0}});
    auto probe = eng::GameObject::Find(SkillCombine::ShakeTargetName)->AddComponent<ShakeProbe>();
    const float dt = kFrame / static_cast<float>(speed);
    ASSERT_TRUE(w.RunUntil([&] { return w.trace.Count("hit") > 0; }, kFrameCap, dt));
    // The one hit effect stands on the enemies' half, the shake has started, once.
    auto effect = eng::GameObject::Find("twin_hit");
    ASSERT_TRUE(effect);
    EXPECT_FLOAT_EQ(effect->transform()->localPosition().y, SkillCombine::kEnemyHalfY);
    EXPECT_FLOAT_EQ(effect->transform()->localPosition().x, SkillCombine::kHitX);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->stops, 0);
    ASSERT_TRUE(w.RunToClose(dt));
    EXPECT_EQ(probe->starts, 1);  // the second step is the direct kind: no shake
    EXPECT_EQ(probe->stops, 1);
    auto t = FirstStep(w.trace);
    // Portrait 1.2 s, then every hit starts and ends together.
    EXPECT_NEAR(t.hit6, 1.2f, 2 * kFrame + 1e-4f);
    EXPECT_FLOAT_EQ(t.hit6, t.hit7);
    EXPECT_FLOAT_EQ(t.end6, t.end7);
    EXPECT_NEAR(t.end6 - t.hit6, 0.5f, 2 * kFrame + 1e-4f);
  }
}

TEST(CombinedSkillTest, AnEnemysCombinedHitLandsOnTheOwnHalf) {
  FieldWorld w;
  w.AllowErrors();
  KindsFight(w.Data(), kSlash);
  w.Data().troopData.otherMembers[0]->combSkillId = kTwin;
  w.Data().battleRound.turns[0].steps[0] = Step(6, kTwin, 300, {{0, -10, 490}, {1, -10, 390}}, {}, 7);
  w.Boot(true, {{0, 300, 0}, {200, 300, 0}});
  ASSERT_TRUE(w.RunUntil([&] { return w.trace.Count("hit") > 0; }, kFrameCap));
  auto effect = eng::GameObject::Find("twin_hit");
  ASSERT_TRUE(effect);
  EXPECT_FLOAT_EQ(effect->transform()->localPosition().y, SkillCombine::kOwnHalfY);
  ASSERT_TRUE(w.RunToClose());
}

// Buff 3002 (number at the start) rides on the attacker, 3001 (number at the end) on a target.
void BuffFight(BattleRoundData& d) {
  KindsFight(d, kSlash);
  auto& steps = d.battleRound.turns[0].steps;
  steps.clear();
  steps.push_back(Step(0, kSlash, 500, {{6, -10, 290, {{kBuffEnd, 0}}}}, {{kBuffStart, -30}}));
  steps.push_back(Step(0, kSlash, 500, {{6, -10, 280, {{kBuffEnd, 30}}}}, {{kBuffStart, 30}}));
  steps.push_back(Step(6, kSlash, 280, {{0, -10, 490}}, {{kBuffEnd, 30}}));
  steps.push_back(Step(0, kSlash, 490, {{6, -280, 0}, {7, -300, 0}}));
}

TEST(BuffTest, BuffsFollowTheLogAndShowTheirNumbersAtTheirMoment) {
  FieldWorld w;
  w.AllowErrors();
  BuffFight(w.Data());
  w.Boot();
  auto buffObject = [] {
    return eng::GameObject::Find(std::string(Buff::BuffObjectNamePrefix) + std::to_string(kBuffStart));
  };
  ASSERT_TRUE(w.RunUntil([&] { return w.trace.Count("step") == 1; }, kFrameCap));
  auto first = buffObject();
  ASSERT_TRUE(first);  // created with its animation playing over the card
  ASSERT_TRUE(w.RunUntil([&] { return w.trace.Count("step") == 2; }, kFrameCap));
  EXPECT_EQ(buffObject().get(), first.get());  // a new value, not a new buff
  ASSERT_TRUE(w.RunToClose());
  EXPECT_FALSE(first);  // gone when the card's list lacks it
  EXPECT_TRUE(BuffManager::GetMe()->buffList.empty());

  // Logic 2 at the action's start (before its hits), logic 1 at the attack's end; 0 shows none.
  std::vector<Event> shown;
  size_t step = 0;
  bool hitInStep = false;
  for (const auto& e : w.trace.events) {
    if (e.what == "step") {
      ++step;
      hitInStep = false;
    }
    if (e.what == "hit") hitInStep = true;
    if (e.what == "buffShow") {
      shown.push_back(e);
      if (e.b == kBuffStart) {
        EXPECT_FALSE(hitInStep) << step;
      }
    }
  }
  const std::vector<Event> expected = {
      {"buffShow", 0, 0, kBuffStart, -30},  // step 1 start
      {"buffShow", 0, 0, kBuffStart, 30},   // step 2 start
      {"buffShow", 0, 6, kBuffEnd, 30},     // step 3: the enemy's attack ends (its 0 never showed)
  };
  EXPECT_EQ(shown, expected);
}

TEST(BuffTest, DestroyingTwiceAndTheSceneEndLeaveNothing) {
  FieldWorld w;
  w.AllowErrors();
  BuffFight(w.Data());
  w.Boot();
  ASSERT_TRUE(w.RunUntil([&] { return w.trace.Count("step") == 1; }, kFrameCap));
  auto* manager = BuffManager::GetMe();
  EXPECT_EQ(manager->CreateBuff(kBuffEnd, 1, nullptr), nullptr);
  auto card = BattleCardManager::GetMe()->FindCardBySlotIndex(1);
  auto a = manager->CreateBuff(kBuffEnd, 1, card.get());
  auto b = manager->CreateBuff(kBuffStart, 2, card.get());
  const size_t before = manager->buffList.size();
  manager->DestroyBuff(a);
  manager->DestroyBuff(a);
  EXPECT_EQ(manager->buffList.size(), before - 1);
  manager->OnDestroy();
  EXPECT_TRUE(manager->buffList.empty());
  w.Step();
  EXPECT_FALSE(b->buffSprite);
}

// Every stall case replays to the close with the same hits, hit points, deaths and buffs.
TEST(StallTest, MissingArtAndVanishedTargetsNeverStallTheFight) {
  auto fight = [](BattleRoundData& d) {
    d.ClearBattleData();
    d.troopData.selfMembers = {Member(0, 1001, 101, 500, kArrow, kLance, kTwin), Member(1, 1002, 102, 400)};
    d.troopData.otherMembers = {Member(6, 1003, 201, 300), Member(7, 1004, 202, 300)};
    BattleTurn t;
    t.steps.push_back(Step(0, kArrow, 500, {{6, -50, 250}, {7, -50, 250}}, {{kBuffStart, -30}}));
    t.steps.push_back(Step(6, kSlash, 250, {{0, -40, 460, {{kBuffEnd, 5}}}}));
    t.steps.push_back(Step(0, kLance, 460, {{6, -50, 200, {{kBuffEnd, 7}}}, {7, -50, 200}}));
    t.steps.push_back(Step(0, kTwin, 460, {{6, -200, 0}, {7, -200, 0}}, {}, 1));
    d.battleRound.turns = {t};
    d.isWin = true;
    d.isLastBattle = true;
    d.roundCount = 3;
    d.missionId = 3;
  };
  // A library whose travelling, combined-hit and buff clips loop: stages that would never end.
  auto loopingArt = [] {
    std::vector<std::string> names = {"f0"};
    auto sheet = std::make_shared<tk2dSpriteCollectionData>("loop_sheet", names);
    auto lib = std::make_shared<tk2dSpriteAnimation>("SkillLib1");
    for (const char* clip : {"arrow_attack", "arrow_hit", "lance_attack", "lance_hit", "twin_attack", "slash_attack",
                             "slash_hit", "arrow_fly", "lance_fly", "twin_hit"}) {
      const bool loops =
          std::string(clip) == "lance_fly" || std::string(clip) == "twin_hit" || std::string(clip) == "arrow_hit";
      lib->AddClip({clip,
                    {{sheet, 0, true}},
                    8.0f,
                    loops ? tk2dSpriteAnimationClip::WrapMode::Loop : tk2dSpriteAnimationClip::WrapMode::Once});
    }
    eng::Resources::Register(BattleStandInAssets::SkillLibraryPath("SkillLib1"), lib);
  };
  // A portrait whose sequence loops never reports its end.
  auto loopingPortrait = [] {
    eng::Prefabs::Add(std::string(SkillCombine::HeTiPrefabPath), [](eng::PrefabBuilder& b) {
      auto root = b.Root("HeTi");
      root->AddComponent<HeTi>();
      auto anim = root->AddComponent<eng::Animation>();
      anim->AddClip({"HeTi", 1.0f, eng::WrapMode::Loop, {}});
      anim->clip = "HeTi";
    });
  };
  struct Case {
    const char* name;
    bool art;
    bool sceneObjects;
    void (*before)();
    // Destroys the first target's object while the attack effect plays.
    bool vanish;
  };
  const Case cases[] = {
      {"with art", true, true, [] {}, false},
      {"no art at all", false, true, [] {}, false},
      {"no relay template and no shake object", true, false, [] {}, false},
      {"looping clips", true, true, loopingArt, false},
      {"looping portrait", true, true, loopingPortrait, false},
      {"target gone when the flight starts", true, true, [] {}, true},
  };
  std::vector<std::vector<Event>> baseline;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldWorld w(c.art);
    w.AllowErrors();
    c.before();
    fight(w.Data());
    w.Boot(c.sceneObjects, {{0, 300, 0}, {200, 300, 0}});
    if (c.vanish) {
      ASSERT_TRUE(w.RunUntil([&] { return w.trace.Count("step") == 1; }, kFrameCap));
      auto target = BattleCardManager::GetMe()->FindCardBySlotIndex(7);
      eng::Object::Destroy(target->cardObject);
    }
    ASSERT_TRUE(w.RunToClose());
    auto outcome = w.trace.PerStep({"hitEnd", "died", "buff", "buffOff"});
    if (baseline.empty())
      baseline = outcome;
    else
      EXPECT_EQ(outcome, baseline);
  }
}

}  // namespace

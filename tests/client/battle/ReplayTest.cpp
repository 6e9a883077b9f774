#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleRoundData.h"
#include "battle/BattleScenes.h"
#include "battle/BattleStandInAssets.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/Buff.h"
#include "battle/field/CardBattle.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTrace.h"
#include "battle/replay/HitTextAnimation.h"
#include "core/SceneNames.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/AudioLog.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "engine/test/World.h"
#include "ngui/UIWidget.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dSpriteAnimation.h"
#include "tk2d/tk2dSpriteCollectionData.h"
#include "tutorial/GuideManager.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using namespace Games::LogicObject;

namespace {

constexpr int32_t kSlash = 11001;  // direct kind
constexpr int32_t kBash = 11005;   // direct kind
constexpr int32_t kArrow = 11002;  // projectile kind
constexpr int32_t kBuffA = 3001;
constexpr int32_t kBuffB = 3002;
constexpr int32_t kStage = 3;        // no stage prompts
constexpr int32_t kPromptStage = 1;  // front and back prompts
constexpr const char* kSkillLib = "SkillLib1";
constexpr int kFrameCap = 4000;

struct ReplayEvent {
  std::string what;
  float time;
  int32_t a = 0, b = 0, c = 0, d = 0;
};

// Keeps every trace event in order.
class ReplayRecorder : public BattleTrace {
 public:
  std::vector<ReplayEvent> events;
  void PhaseEntered(float t, int32_t p) override {
    events.push_back({"phase", t, p});
    if (onPhase) onPhase(p);
  }
  void StepStarted(float t, int32_t turn, int32_t step, int32_t slot, int32_t skill) override {
    events.push_back({"step", t, turn, step, slot, skill});
  }
  void HitStarted(float t, int32_t slot) override { events.push_back({"hit", t, slot}); }
  void HitEnded(float t, int32_t slot, int32_t v, int32_t hp) override { events.push_back({"hitEnd", t, slot, v, hp}); }
  void BuffShown(float t, int32_t slot, int32_t id, int32_t v) override {
    events.push_back({"buffShow", t, slot, id, v});
  }
  void BuffChanged(float t, int32_t slot, int32_t id, int32_t v) override {
    events.push_back({"buff", t, slot, id, v});
  }
  void BuffRemoved(float t, int32_t slot, int32_t id) override { events.push_back({"buffOff", t, slot, id}); }
  void CardDied(float t, int32_t slot) override { events.push_back({"died", t, slot}); }
  void DropCollected(float t, int32_t type) override { events.push_back({"drop", t, type}); }
  void RequestSent(float t, std::string_view r) override { events.push_back({"request:" + std::string(r), t}); }
  void SceneLoadAsked(float t, std::string_view s) override { events.push_back({"scene:" + std::string(s), t}); }

  // Called as each phase is entered, after it is recorded.
  std::function<void(int32_t)> onPhase;

  size_t Count(std::string_view what) const {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [&](const ReplayEvent& e) { return e.what == what; }));
  }
  std::vector<int32_t> Phases() const {
    std::vector<int32_t> out;
    for (const auto& e : events)
      if (e.what == "phase") out.push_back(e.a);
    return out;
  }
};

StepAction ReplayAction(int32_t slot, int32_t skill, int32_t value, int32_t hp, std::vector<BuffInfo> buffs = {},
                        bool crit = false) {
  StepAction a;
  a.cardIdx = slot;
  a.skillId = skill;
  a.attValue = value;
  a.curHp = hp;
  a.buffInfos = std::move(buffs);
  a.beCrit = crit;
  return a;
}

BattleStep ReplayStep(StepAction attacker, std::vector<StepAction> targets) {
  BattleStep s;
  s.attackActions.push_back(std::move(attacker));
  s.beAttackActions = std::move(targets);
  return s;
}

std::shared_ptr<TroopMember> ReplayMember(int32_t place, int32_t card, int64_t guid, int32_t hp) {
  auto m = std::make_shared<TroopMember>(place, card, guid);
  m->initHp = hp;
  m->commSkillId = kSlash;
  m->volSkillId = kBash;
  m->combSkillId = -1;
  return m;
}

// The stored fight: own cards on 0, 2, 5; an enemy on 6 and a boss on 9; three turns with a
// crit, a heal, a zero hit, changing buffs and deaths on both sides; won.
void StoreFight(BattleRoundData& data) {
  data.ClearBattleData();
  data.troopData.selfMembers = {ReplayMember(0, 1001, 101, 500), ReplayMember(2, 1002, 102, 400),
                                ReplayMember(5, 1003, 103, 300)};
  data.troopData.otherMembers = {ReplayMember(6, 1004, 201, 300), ReplayMember(9, 2001, 202, 900)};
  BattleTurn t1;
  t1.steps.push_back(
      ReplayStep(ReplayAction(0, kSlash, 0, 500, {{kBuffA, 5}}), {ReplayAction(6, 0, -120, 180, {}, true)}));
  t1.steps.push_back(ReplayStep(ReplayAction(9, kSlash, 0, 900), {ReplayAction(5, 0, -300, 0)}));  // own death
  BattleTurn t2;
  t2.steps.push_back(
      ReplayStep(ReplayAction(2, kBash, 0, 400, {{kBuffA, 7}, {kBuffB, 1}}), {ReplayAction(0, 0, 50, 500)}));  // heal
  t2.steps.push_back(ReplayStep(ReplayAction(6, kSlash, 0, 180), {ReplayAction(2, 0, 0, 400)}));               // zero
  BattleTurn t3;
  t3.steps.push_back(ReplayStep(ReplayAction(0, kSlash, 0, 500, {{kBuffB, 1}}),
                                {ReplayAction(6, 0, -180, 0), ReplayAction(9, 0, -900, 0, {}, true)}));
  data.battleRound.turns = {t1, t2, t3};
  data.isWin = true;
  // The stage's last fight, so that it closes the stage.
  data.isLastBattle = true;
  data.roundCount = 3;
  data.missionId = kStage;
}

// The direct skills' library with an attack that ends and a hit that loops.
std::shared_ptr<tk2dSpriteAnimation> LoopingHits() {
  auto sheet = std::make_shared<tk2dSpriteCollectionData>("loop_sheet", std::vector<std::string>{"a", "h"});
  auto lib = std::make_shared<tk2dSpriteAnimation>(kSkillLib);
  using Wrap = tk2dSpriteAnimationClip::WrapMode;
  for (const char* attack : {"slash_attack", "lance_attack"})
    lib->AddClip({attack, {{sheet, sheet->GetSpriteIdByName("a"), false}}, 8.0f, Wrap::Once});
  for (const char* hit : {"slash_hit", "lance_hit"})
    lib->AddClip({hit, {{sheet, sheet->GetSpriteIdByName("h"), false}}, 8.0f, Wrap::Loop});
  return lib;
}

class ReplayWorld : public eng::test::World {
 public:
  ReplayWorld() {
    eng::Application::SetResourcesPath(RESOURCES_DIR);
    QvGame::Table::TableManager::ResetAll();
    LanguageManger::ResetForTests();
    Obj_MyselfPlayer::ReleaseMe();
    StandInAssets::RegisterCore();
    StandInAssets::RegisterSounds();
    for (const char* picture : {"body_1001", "body_1002", "body_1003", "body_1004", "body_2001"})
      StandInAssets::RegisterCardPicture(picture, 256, 256);
    BattleStandInAssets::Register();
    BattleHudPrefabs::Register();
    BattleScenes::Register();
    auto* me = Obj_MyselfPlayer::GetMe();
    me->curSubCopy = std::make_shared<SubCopy>(kStage);
    me->teamCards[0] = 101;
    me->battleSpeed = 1;
    BattleTrace::Set(&trace);
  }
  ~ReplayWorld() { BattleTrace::Set(nullptr); }

  // The player model's replay model, holding the stored fight.
  BattleRoundData& StoredFight() {
    auto& data = *Obj_MyselfPlayer::GetMe()->battleRoundData;
    StoreFight(data);
    return data;
  }

  // Steps until the close request went out, under the frame cap.
  bool RunToClose(float dt = kStep) {
    const bool closed = RunUntil([&] { return trace.Count("request:CSClearBattleData") > 0; }, kFrameCap, dt);
    if (!closed) {
      for (const auto& e : trace.events) std::cerr << e.time << " " << e.what << " " << e.a << " " << e.b << "\n";
      for (const auto& e : eng::Debug::Entries())
        if (e.type == eng::LogType::Error) std::cerr << "error: " << e.message << "\n";
    }
    return closed;
  }

  ReplayRecorder trace;
};

// What the log's last entry for a position says of its card.
struct CardEnd {
  int32_t hp;
  int32_t state;
  std::map<int32_t, int32_t> buffs;
  bool operator==(const CardEnd&) const = default;
};

std::map<int32_t, CardEnd> LastLogEntries(const BattleRoundData& data) {
  std::map<int32_t, CardEnd> out;
  const auto note = [&out](const StepAction& a) {
    CardEnd& end = out[a.cardIdx];
    end.hp = a.curHp;
    end.state = a.curHp > 0 ? 0 : 1;
    end.buffs.clear();
    // A dead card keeps no buff.
    if (a.curHp > 0)
      for (const auto& b : a.buffInfos) end.buffs[b.bufId] = b.bufValue;
  };
  for (const auto& turn : data.battleRound.turns)
    for (const auto& step : turn.steps) {
      for (const auto& a : step.attackActions) note(a);
      for (const auto& a : step.beAttackActions) note(a);
    }
  return out;
}

std::map<int32_t, CardEnd> CardsNow(const std::vector<std::shared_ptr<BattleCard>>& cards) {
  std::map<int32_t, CardEnd> out;
  for (const auto& card : cards) {
    if (!card) continue;
    CardEnd& end = out[card->SlotIndex()];
    end.hp = card->curHp;
    end.state = card->state;
    for (const auto& b : card->buffList) end.buffs[b->buffID()] = b->buffValue;
  }
  return out;
}

TEST(ReplayTest, StoredFightPlaysEveryStepToTheCloseRequest) {
  using P = BattlePlayer::BattlePhase;
  for (const int speed : {1, 3}) {
    SCOPED_TRACE(speed);
    ReplayWorld w;
    w.AllowErrors();
    auto* me = Obj_MyselfPlayer::GetMe();
    me->battleSpeed = speed;
    StoreFight(*me->battleRoundData);
    // The log is played out when the trophies show; the enemy cards go soon after.
    std::map<int32_t, CardEnd> atTrophy;
    w.trace.onPhase = [&](int32_t phase) {
      if (phase != static_cast<int32_t>(P::ShowTrophy)) return;
      atTrophy = CardsNow(BattleCardManager::GetMe()->selfCards);
      atTrophy.merge(CardsNow(BattleCardManager::GetMe()->otherCards));
    };
    eng::AudioLog::Reset();
    w.Boot(SceneNames::BattleScene);
    ASSERT_TRUE(w.RunToClose());

    const std::vector<int32_t> phases = w.trace.Phases();
    // The stage's last fight passes through the wait straight to its end.
    const std::vector<int32_t> expected = {static_cast<int32_t>(P::TroopPrepare), static_cast<int32_t>(P::TroopForward),
                                           static_cast<int32_t>(P::MeetEnemy),    static_cast<int32_t>(P::ShowTips),
                                           static_cast<int32_t>(P::BattleRound),  static_cast<int32_t>(P::ShowTrophy),
                                           static_cast<int32_t>(P::WaitingCmd),   static_cast<int32_t>(P::ShowWin),
                                           static_cast<int32_t>(P::BattleEnd)};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(w.trace.Count("step"), 5u);
    // Every hit ends, and each step starts after the last one's hits ended.
    EXPECT_EQ(w.trace.Count("hit"), 6u);
    EXPECT_EQ(w.trace.Count("hitEnd"), 6u);
    size_t open = 0;
    for (const auto& e : w.trace.events) {
      if (e.what == "hit") ++open;
      if (e.what == "hitEnd") --open;
      if (e.what == "step") {
        EXPECT_EQ(open, 0u);
      }
    }
    EXPECT_EQ(w.trace.Count("died"), 3u);
    EXPECT_EQ(w.trace.Count("request:CSClearBattleData"), 1u);
    EXPECT_EQ(atTrophy, LastLogEntries(*me->battleRoundData));

    // The own death sound and the enemies' (two enemies fall in the same step, on one source),
    // and the won fight's, each played at the battle's pitch.
    std::set<std::pair<std::string, float>> sounds;
    for (const auto& e : eng::AudioLog::Entries())
      for (const char* sound : {"SelfCardDie", "EnemyCardDie", "BattleWin"})
        if (e.clip.find(sound) != std::string::npos) sounds.emplace(sound, e.pitch);
    const auto pitch = static_cast<float>(speed);
    EXPECT_EQ(sounds, (std::set<std::pair<std::string, float>>{
                          {"SelfCardDie", pitch}, {"EnemyCardDie", pitch}, {"BattleWin", pitch}}));

    // Nothing of the skills or the numbers is left on the field.
    EXPECT_FALSE(eng::Object::FindObjectOfType<HitTextAnimation>());
    for (const char* clip : {"slash_attack", "slash_hit", "lance_attack", "lance_hit"})
      EXPECT_FALSE(eng::GameObject::Find(clip)) << clip;
  }
}

TEST(ReplayTest, MalformedLogsReachTheCloseRequest) {
  struct Case {
    const char* name;
    void (*edit)(BattleRoundData&);
    // An error line the case must leave (none for a log that is merely short).
    const char* error;
    // Changes the art or the player after the world registered them.
    void (*world)() = nullptr;
  };
  const Case cases[] = {
      {"zero turns", [](BattleRoundData& d) { d.battleRound.turns.clear(); }, nullptr},
      {"empty turn", [](BattleRoundData& d) { d.battleRound.turns.insert(d.battleRound.turns.begin(), BattleTurn{}); },
       nullptr},
      {"no attacker", [](BattleRoundData& d) { d.battleRound.turns[0].steps[0].attackActions.clear(); },
       "has no attacker"},
      {"two attackers",
       [](BattleRoundData& d) {
         auto& s = d.battleRound.turns[0].steps[0];
         s.attackActions.push_back(s.attackActions[0]);
       },
       "attackers; the first plays"},
      {"empty positions",
       [](BattleRoundData& d) {
         d.battleRound.turns[0].steps[0].attackActions[0].cardIdx = 4;
         d.battleRound.turns[0].steps[1].beAttackActions[0].cardIdx = 3;
       },
       "no attacker at 4"},
      {"duplicate target",
       [](BattleRoundData& d) {
         auto& s = d.battleRound.turns[0].steps[0];
         s.beAttackActions.push_back(s.beAttackActions[0]);
       },
       "twice"},
      {"unknown skill and buff",
       [](BattleRoundData& d) {
         d.battleRound.turns[0].steps[0].attackActions[0].skillId = 99999;
         d.battleRound.turns[0].steps[1].attackActions[0].buffInfos = {{777, 1}};
       },
       "Table file Buff.txt has no row 777"},
      {"projectile kind", [](BattleRoundData& d) { d.troopData.selfMembers[0]->commSkillId = kArrow; }, nullptr},
      {"no art", [](BattleRoundData&) {}, "no clip 'slash_attack'",
       [] { eng::Resources::Register(BattleStandInAssets::SkillLibraryPath(kSkillLib), nullptr); }},
      {"a looping hit clip", [](BattleRoundData&) {}, "loops",
       [] { eng::Resources::Register(BattleStandInAssets::SkillLibraryPath(kSkillLib), LoopingHits()); }},
      {"back prompt without its leader", [](BattleRoundData& d) { d.missionId = kPromptStage; },
       "the leader is not among",
       [] {
         auto* me = Obj_MyselfPlayer::GetMe();
         me->curSubCopy = std::make_shared<SubCopy>(kPromptStage);
         me->teamCards[0] = 999;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayWorld w;
    w.AllowErrors();
    auto* me = Obj_MyselfPlayer::GetMe();
    StoreFight(*me->battleRoundData);
    c.edit(*me->battleRoundData);
    if (c.world) c.world();
    w.Boot(SceneNames::BattleScene);
    EXPECT_TRUE(w.RunToClose());
    if (c.error == nullptr) continue;
    const auto& log = eng::Debug::Entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const eng::LogEntry& e) {
      return e.type == eng::LogType::Error && e.message.find(c.error) != std::string::npos;
    })) << c.error;
  }
}

// A card whose own blow leaves it 0 hp and that stands among its own targets dies at the end of
// its attack and is then hit: it dies once, in whatever state the log sent it but dead. A dead
// card among the targets is never hit.
TEST(ReplayTest, ACardInAnyStateButDeadDiesOnceAndADeadOneIsNeverHit) {
  constexpr int32_t kDeadSlot = 3;
  for (const int32_t state : {0, 2, -1}) {
    SCOPED_TRACE("state " + std::to_string(state));
    ReplayWorld w;
    w.AllowErrors();
    auto& data = w.StoredFight();
    data.troopData.selfMembers[0]->state = state;
    auto dead = ReplayMember(kDeadSlot, 1001, 104, 300);
    dead->state = 1;
    data.troopData.selfMembers.push_back(dead);
    data.battleRound.turns[0].steps[0] =
        ReplayStep(ReplayAction(0, kSlash, 0, 0),
                   {ReplayAction(0, 0, -500, 0), ReplayAction(kDeadSlot, 0, -50, 0), ReplayAction(6, 0, -120, 180)});
    eng::AudioLog::Reset();
    w.Boot(SceneNames::BattleScene);
    // Times the own card's tomb goes from hidden to shown while the log plays.
    int tombs = 0;
    bool tombShown = false;
    const auto watchTomb = [&] {
      const auto phases = w.trace.Phases();
      const auto phase = phases.empty() ? -1 : phases.back();
      if (phase < static_cast<int32_t>(BattlePlayer::BattlePhase::BattleRound)) return false;
      if (phase > static_cast<int32_t>(BattlePlayer::BattlePhase::ShowTrophy)) return true;
      for (const auto& card : BattleCardManager::GetMe()->selfCards) {
        if (!card || card->SlotIndex() != 0 || !card->cardObject) continue;
        auto widget = card->cardObject->GetComponent<CardBattle>();
        const bool shown = widget && widget->tomb && widget->tomb->gameObject()->activeSelf();
        if (shown && !tombShown) ++tombs;
        tombShown = shown;
      }
      return false;
    };
    ASSERT_TRUE(w.RunUntil(watchTomb, kFrameCap));
    std::map<std::string, size_t> atSlot0, atDeadSlot;
    for (const auto& e : w.trace.events) {
      if (e.a == 0) ++atSlot0[e.what];
      if (e.a == kDeadSlot) ++atDeadSlot[e.what];
    }
    EXPECT_EQ(atSlot0["died"], 1u);
    EXPECT_EQ(atDeadSlot["hit"] + atDeadSlot["hitEnd"] + atDeadSlot["died"], 0u);
    size_t sounds = 0;
    for (const auto& e : eng::AudioLog::Entries())
      if (e.clip.find("SelfCardDie") != std::string::npos) ++sounds;
    // Position 5 falls later in the fight too.
    EXPECT_EQ(sounds, 2u);
    EXPECT_EQ(tombs, 1);
  }
}

// The field's cards at the trophies against a fight's end: one side left is what a fight ends
// with; both left, or neither, is an error line (the replay and the log disagree).
TEST(ReplayTest, TheEndOfFightCheckIsAnErrorUnlessOneSideIsLeft) {
  struct Case {
    const char* name;
    void (*edit)(BattleRoundData&);
    bool error;
  };
  const Case cases[] = {
      {"the enemy gone", [](BattleRoundData&) {}, false},
      {"both sides left", [](BattleRoundData& d) { d.battleRound.turns.pop_back(); }, true},
      {"both sides gone",
       [](BattleRoundData& d) {
         // The last blow also fells the own cards still standing, the striker by its own cost.
         d.battleRound.turns.back().steps[0] =
             ReplayStep(ReplayAction(0, kSlash, 0, 0),
                        {ReplayAction(6, 0, -180, 0), ReplayAction(9, 0, -900, 0), ReplayAction(2, 0, -400, 0)});
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayWorld w;
    w.AllowErrors();
    c.edit(w.StoredFight());
    w.Boot(SceneNames::BattleScene);
    ASSERT_TRUE(w.RunToClose());
    EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, "end of fight"), c.error ? 1u : 0u);
  }
}

// The close of a fight whose reply held no bag record: the bag stays, and nothing is an error.
TEST(ReplayTest, ACloseWithoutABagRecordLeavesTheBagSilently) {
  ReplayWorld w;
  w.AllowErrors();
  eng::Scenes::Register(SceneNames::MainScene, [] {});
  auto* me = Obj_MyselfPlayer::GetMe();
  auto owned = std::make_shared<UserCardItem>();
  owned->cardGuid = 101;
  me->cardBagList.push_back(owned);
  StoreFight(*me->battleRoundData);
  w.Boot(SceneNames::BattleScene);
  w.Step();
  eng::Debug::Clear();
  BattlePlayer::Find()->OnClearDataRet(true);
  w.Step();
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::MainScene);
  ASSERT_EQ(me->cardBagList.size(), 1u);
  EXPECT_EQ(me->cardBagList.front(), owned);
  // The bare world has no loading box; that is the only error line.
  for (const auto& e : eng::Debug::Entries())
    if (e.type == eng::LogType::Error) {
      EXPECT_NE(e.message.find("no resource"), std::string::npos) << e.message;
    }
}

// The end of a stage puts the speed back to 1, so the traces are compared up to ShowWin.
TEST(ReplayTest, SpeedThreeGivesTheSameTraceAndStampsInAThirdOfTheRealTime) {
  const auto showWin = static_cast<int32_t>(BattlePlayer::BattlePhase::ShowWin);
  auto run = [showWin](int speed, float dt, bool pause) {
    ReplayWorld w;
    w.AllowErrors();
    auto* me = Obj_MyselfPlayer::GetMe();
    me->battleSpeed = speed;
    StoreFight(*me->battleRoundData);
    const float start = eng::Time::realtimeSinceStartup();
    w.Boot(SceneNames::BattleScene);
    if (pause) {
      w.RunUntil([&] { return w.trace.Count("step") > 0; }, kFrameCap, dt);
      auto player = BattlePlayer::Find();
      player->Pause();
      w.RunFor(30.0f, 1.0f / 4.0f);
      player->Resume();
    }
    auto reached = [&] {
      for (const auto& e : w.trace.events)
        if (e.what == "phase" && e.a == showWin) return true;
      return false;
    };
    EXPECT_TRUE(w.RunUntil(reached, kFrameCap, dt));
    const float real = eng::Time::realtimeSinceStartup() - start;
    EXPECT_TRUE(w.RunToClose(dt));
    std::vector<ReplayEvent> upToWin;
    for (const auto& e : w.trace.events) {
      upToWin.push_back(e);
      if (e.what == "phase" && e.a == showWin) break;
    }
    return std::make_pair(upToWin, real);
  };
  const auto [normal, normalReal] = run(1, eng::test::World::kStep, false);
  const auto [fast, fastReal] = run(3, 1.0f / 96.0f, false);
  ASSERT_EQ(normal.size(), fast.size());
  for (size_t i = 0; i < normal.size(); ++i) {
    EXPECT_EQ(normal[i].what, fast[i].what) << i;
    EXPECT_FLOAT_EQ(normal[i].time, fast[i].time) << i;
  }
  EXPECT_NEAR(fastReal * 3.0f, normalReal, 0.1f);
  // A 30 s pause in a round changes no stamp.
  const auto paused = run(1, eng::test::World::kStep, true).first;
  ASSERT_EQ(normal.size(), paused.size());
  for (size_t i = 0; i < normal.size(); ++i) {
    EXPECT_EQ(normal[i].what, paused[i].what) << i;
    EXPECT_FLOAT_EQ(normal[i].time, paused[i].time) << i;
  }
}

// The stored first fight of the tutorial goes back to the login scene with no close request.
TEST(ReplayTest, TutorialFightEndsInTheLoginSceneWithStep200Finished) {
  ReplayWorld w;
  w.AllowErrors();
  eng::Scenes::Register(SceneNames::LoginScene, [] {});
  auto* me = Obj_MyselfPlayer::GetMe();
  StoreFight(*me->battleRoundData);
  me->battleRoundData->isLastBattle = false;
  me->isGuideBattle = true;
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_PRELUDE_BATTLE;
  w.Boot(SceneNames::BattleScene);
  ASSERT_TRUE(w.RunUntil([] { return eng::Application::loadedLevelName() == SceneNames::LoginScene; }, kFrameCap));
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_CHOOSE) << "step 200 finished";
  EXPECT_FALSE(me->isGuideBattle);
  EXPECT_EQ(w.trace.Count("request:CSClearBattleData"), 0u);
  EXPECT_EQ(w.trace.Count("request:CSBattleData"), 0u);
  EXPECT_EQ(w.trace.Count("step"), 5u);
  EXPECT_EQ(w.trace.Count("scene:" + std::string(SceneNames::LoginScene)), 1u);
  // The background is the tutorial's stage's, looked up without a miss.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, "has no row"), 0u);
}

}  // namespace

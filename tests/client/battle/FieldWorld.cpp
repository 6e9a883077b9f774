#include "FieldWorld.h"

#include <algorithm>
#include <iostream>
#include <tuple>

#include "battle/BattleScenes.h"
#include "battle/BattleStandInAssets.h"
#include "battle/field/BattleCardManager.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/skills/SkillCombine.h"
#include "battle/skills/SkillEffectScript.h"
#include "core/SceneNames.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using namespace Games::LogicObject;

namespace fieldtest {

size_t Recorder::Count(std::string_view what) const {
  return static_cast<size_t>(
      std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == what; }));
}

std::vector<Event> Recorder::Only(std::initializer_list<std::string_view> kinds) const {
  std::vector<Event> out;
  for (const auto& e : events)
    if (std::find(kinds.begin(), kinds.end(), e.what) != kinds.end()) out.push_back(e);
  return out;
}

std::vector<std::vector<Event>> Recorder::PerStep(std::initializer_list<std::string_view> kinds) const {
  // Starts with one group for events before the first step, so n steps give n + 1 groups.
  std::vector<std::vector<Event>> out(1);
  for (const auto& e : events) {
    // Opens the group before the filter, so groups split even when step events aren't asked for,
    // and a step's own event falls in its own group.
    if (e.what == "step") out.emplace_back();
    if (std::find(kinds.begin(), kinds.end(), e.what) != kinds.end()) out.back().push_back(e);
  }
  for (auto& step : out)
    std::sort(step.begin(), step.end(), [](const Event& x, const Event& y) {
      // Time is left out, so targets struck in another order, say 8 before 7, still compare equal.
      return std::tie(x.what, x.a, x.b, x.c) < std::tie(y.what, y.a, y.b, y.c);
    });
  return out;
}

// Found by googletest through Event's namespace; it leaves out the time, as the comparison does.
void PrintTo(const Event& e, std::ostream* os) { *os << e.what << "(" << e.a << "," << e.b << "," << e.c << ")"; }

// Points into events, so the result can dangle once another event is recorded.
const Event* Recorder::First(std::string_view what, int32_t a) const {
  for (const auto& e : events)
    if (e.what == what && e.a == a) return &e;
  return nullptr;
}

bool Recorder::ReachedPhase(int32_t phase) const { return First("phase", phase) != nullptr; }

BattleStep Step(int32_t attacker, int32_t skill, int32_t hp, std::vector<Hit> hits, std::vector<BuffInfo> buffs,
                int32_t partner) {
  BattleStep s;
  StepAction a;
  a.cardIdx = attacker;
  a.skillId = skill;
  a.curHp = hp;
  a.buffInfos = std::move(buffs);
  a.hetiIdx = partner;
  s.attackActions.push_back(a);
  for (auto& h : hits) {
    StepAction t;
    t.cardIdx = h.slot;
    t.attValue = h.value;
    t.curHp = h.hp;
    t.buffInfos = std::move(h.buffs);
    s.beAttackActions.push_back(t);
  }
  return s;
}

std::shared_ptr<TroopMember> Member(int32_t place, int32_t card, int64_t guid, int32_t hp, int32_t comm, int32_t vol,
                                    int32_t comb) {
  auto m = std::make_shared<TroopMember>(place, card, guid);
  m->initHp = hp;
  m->commSkillId = comm;
  m->volSkillId = vol;
  m->combSkillId = comb;
  return m;
}

FieldWorld::FieldWorld(bool art) {
  eng::Application::SetResourcesPath(RESOURCES_DIR);
  QvGame::Table::TableManager::ResetAll();
  LanguageManger::ResetForTests();
  // Comes before the first GetMe here, so each test starts with a player of its own.
  Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterCore();
  StandInAssets::RegisterSounds();
  for (const char* picture : {"body_1001", "body_1002", "body_1003", "body_1004", "body_2001"})
    StandInAssets::RegisterCardPicture(picture, 256, 256);
  if (art) BattleStandInAssets::Register();
  BoxPrefabs::Register();
  BattleHudPrefabs::Register();
  BattleScenes::Register();
  eng::Screen::SetResolution(768, 1024);
  auto* me = Obj_MyselfPlayer::GetMe();
  me->curSubCopy = std::make_shared<SubCopy>(3);
  me->battleSpeed = 1;
  BattleTrace::Set(&trace);
}

// The trace member is destroyed once this body ends, before the base world, so the battle must not
// keep pointing to it.
FieldWorld::~FieldWorld() { BattleTrace::Set(nullptr); }

// Belongs to the present player model, so don't hold the reference past the next FieldWorld.
BattleRoundData& FieldWorld::Data() { return *Obj_MyselfPlayer::GetMe()->battleRoundData; }

void FieldWorld::Boot(bool sceneObjects, std::vector<eng::Vector3> enemyFrames) {
  World::Boot(std::string(SceneNames::BattleScene));
  auto player = BattlePlayer::Find();
  for (size_t i = 0; i < 6; ++i) {
    // Slot 4, for example, gets x = -200 + 200 * 1 = 0 and y = -100.
    const float x = -200.0f + 200.0f * static_cast<float>(i % 3);
    const float y = i < 3 ? 100.0f : -100.0f;
    player->selfFrameSprites[i]->transform()->SetLocalPosition({x, y, 0});
    // Enemy frames without a given position stay where the scene put them.
    if (i < enemyFrames.size()) player->otherFrameSprites[i]->transform()->SetLocalPosition(enemyFrames[i]);
  }
  if (!sceneObjects) {
    // The scene as if built without them: lookups skip inactive objects.
    if (auto relay = eng::GameObject::FindWithTag(SkillEffectScript::RelayTag)) relay->SetActive(false);
    if (auto shake = eng::GameObject::Find(Games::LogicObject::SkillCombine::ShakeTargetName)) shake->SetActive(false);
  }
}

bool FieldWorld::RunToClose(float dt) {
  const bool closed = RunUntil([&] { return trace.Count("request:CSClearBattleData") > 0; }, kFrameCap, dt);
  // On a time-out the whole trace and the logged errors go to stderr, to show where the fight
  // stopped.
  if (!closed) {
    for (const auto& e : trace.events) std::cerr << e.time << " " << e.what << " " << e.a << " " << e.b << "\n";
    for (const auto& e : eng::Debug::Entries())
      if (e.type == eng::LogType::Error) std::cerr << "error: " << e.message << "\n";
  }
  return closed;
}

bool FieldWorld::RunToPhase(int32_t phase, float dt) {
  // Searches the whole trace, so a phase entered earlier already counts and a second entry can't
  // be waited for.
  return RunUntil([&] { return trace.ReachedPhase(phase); }, kFrameCap, dt);
}

}  // namespace fieldtest

#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/BattleRoundData.h"
#include "battle/replay/BattleTrace.h"
#include "engine/Vector3.h"
#include "engine/test/World.h"

// A battle world for the buff, skill and card widget tests: stand-in art, the battle scene
// with its skill objects, a recorder on the trace and fights built from a few lines.
namespace fieldtest {

constexpr int32_t kSlash = 11001;     // direct
constexpr int32_t kArrow = 11002;     // projectile, FlyTime 250
constexpr int32_t kLance = 11003;     // stretch
constexpr int32_t kTwin = 11004;      // combined
constexpr int32_t kArrow0 = 11006;    // projectile, FlyTime 0
constexpr int32_t kArrowNeg = 11007;  // projectile, FlyTime -100
constexpr int32_t kBuffEnd = 3001;    // number at the attack's end
constexpr int32_t kBuffStart = 3002;  // number at the attack's start
constexpr int kFrameCap = 4000;

struct Event {
  std::string what;
  float time;
  int32_t a = 0, b = 0, c = 0;
  bool operator==(const Event& o) const { return what == o.what && a == o.a && b == o.b && c == o.c; }
};
void PrintTo(const Event& e, std::ostream* os);

class Recorder : public BattleTrace {
 public:
  std::vector<Event> events;
  void PhaseEntered(float t, int32_t p) override { events.push_back({"phase", t, p}); }
  void StepStarted(float t, int32_t turn, int32_t step, int32_t slot, int32_t) override {
    events.push_back({"step", t, turn, step, slot});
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

  size_t Count(std::string_view what) const;
  // The events of these kinds, in order.
  std::vector<Event> Only(std::initializer_list<std::string_view> kinds) const;
  // The same, each step's events sorted: what a step did, whatever the order of its targets.
  std::vector<std::vector<Event>> PerStep(std::initializer_list<std::string_view> kinds) const;
  const Event* First(std::string_view what, int32_t a) const;
  bool ReachedPhase(int32_t phase) const;
};

struct Hit {
  int32_t slot, value, hp;
  std::vector<Games::LogicObject::BuffInfo> buffs = {};
};

Games::LogicObject::BattleStep Step(int32_t attacker, int32_t skill, int32_t hp, std::vector<Hit> hits,
                                    std::vector<Games::LogicObject::BuffInfo> buffs = {}, int32_t partner = -1);
std::shared_ptr<Games::LogicObject::TroopMember> Member(int32_t place, int32_t card, int64_t guid, int32_t hp,
                                                        int32_t comm = kSlash, int32_t vol = -1, int32_t comb = -1);

class FieldWorld : public eng::test::World {
 public:
  // art: register the stand-in libraries; sceneObjects: the relay template and shake object.
  explicit FieldWorld(bool art = true);
  ~FieldWorld();

  // Loads the battle scene, lays the own frames out in two rows of three (columns 200 apart,
  // rows at y 100 and -100) and the enemy frames as given; without the scene objects, the relay
  // template and the shake object are taken out of the scene.
  void Boot(bool sceneObjects = true, std::vector<eng::Vector3> enemyFrames = {});
  // Steps until the close request went out, under the frame cap.
  bool RunToClose(float dt = kStep);
  bool RunToPhase(int32_t phase, float dt = kStep);

  Games::LogicObject::BattleRoundData& Data();
  Recorder trace;
};

}  // namespace fieldtest

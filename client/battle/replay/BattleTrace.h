#pragma once
#include <cstdint>
#include <string_view>

// The replay's observer seam: the driver, the card actors and the skills report each event
// here with the game time it happened at, counted from the replay's start. One observer at a time (tests hold a
// recorder, the run command a printer); none by default. Main thread only. Every event ignores
// what it is told unless an observer overrides it, so an observer names only what it watches.
class BattleTrace {
 public:
  virtual ~BattleTrace() = default;

  virtual void PhaseEntered(float /*time*/, int32_t /*phase*/) {}
  virtual void StepStarted(float /*time*/, int32_t /*turn*/, int32_t /*step*/, int32_t /*attackerSlot*/,
                           int32_t /*skillId*/) {}
  virtual void HitStarted(float /*time*/, int32_t /*targetSlot*/) {}
  virtual void HitEnded(float /*time*/, int32_t /*targetSlot*/, int32_t /*value*/, int32_t /*hpAfter*/) {}
  virtual void BuffShown(float /*time*/, int32_t /*slot*/, int32_t /*buffId*/, int32_t /*value*/) {}
  virtual void BuffChanged(float /*time*/, int32_t /*slot*/, int32_t /*buffId*/, int32_t /*value*/) {}
  virtual void BuffRemoved(float /*time*/, int32_t /*slot*/, int32_t /*buffId*/) {}
  virtual void CardDied(float /*time*/, int32_t /*slot*/) {}
  virtual void DropCollected(float /*time*/, int32_t /*type*/) {}
  virtual void RequestSent(float /*time*/, std::string_view /*request*/) {}
  virtual void SceneLoadAsked(float /*time*/, std::string_view /*scene*/) {}

  // The observer, or null; the caller keeps it alive while it is set.
  static void Set(BattleTrace* observer);
  static BattleTrace* Get();

  // The game time the stamps count from: the replay's start, so that the frame in which the
  // scene loaded (still at the old speed) shifts nothing.
  static void SetOrigin(float gameTime);

  // Report helpers: stamp the event with the game time since the origin; nothing without an
  // observer.
  static void Phase(int32_t phase);
  static void Step(int32_t turn, int32_t step, int32_t attackerSlot, int32_t skillId);
  static void HitStart(int32_t targetSlot);
  static void HitEnd(int32_t targetSlot, int32_t value, int32_t hpAfter);
  static void BuffShow(int32_t slot, int32_t buffId, int32_t value);
  static void BuffChange(int32_t slot, int32_t buffId, int32_t value);
  static void BuffRemove(int32_t slot, int32_t buffId);
  static void Died(int32_t slot);
  static void Drop(int32_t type);
  static void Request(std::string_view request);
  static void SceneLoad(std::string_view scene);
};

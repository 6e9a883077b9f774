/*
 * Forwards each replay event to the one registered observer, stamped by Now() with the game time
 * less the origin. Observer and origin are shared by the whole process, so they outlast a scene
 * until they are set again. With an origin of 12.5, an event at 14.0 is stamped 1.5.
 */
#include "battle/replay/BattleTrace.h"

#include "engine/Time.h"

namespace {
// Not owned: Set(nullptr) has to come before the observer is destroyed, or the next event calls
// through a dangling pointer.
BattleTrace* observer_ = nullptr;
float origin_ = 0.0f;

float Now() { return eng::Time::time() - origin_; }
}  // namespace

void BattleTrace::SetOrigin(float gameTime) { origin_ = gameTime; }

void BattleTrace::Set(BattleTrace* observer) { observer_ = observer; }
BattleTrace* BattleTrace::Get() { return observer_; }

void BattleTrace::Phase(int32_t phase) {
  if (observer_) observer_->PhaseEntered(Now(), phase);
}
void BattleTrace::Step(int32_t turn, int32_t step, int32_t attackerSlot, int32_t skillId) {
  if (observer_) observer_->StepStarted(Now(), turn, step, attackerSlot, skillId);
}
void BattleTrace::HitStart(int32_t targetSlot) {
  if (observer_) observer_->HitStarted(Now(), targetSlot);
}
void BattleTrace::HitEnd(int32_t targetSlot, int32_t value, int32_t hpAfter) {
  if (observer_) observer_->HitEnded(Now(), targetSlot, value, hpAfter);
}
void BattleTrace::BuffShow(int32_t slot, int32_t buffId, int32_t value) {
  if (observer_) observer_->BuffShown(Now(), slot, buffId, value);
}
void BattleTrace::BuffChange(int32_t slot, int32_t buffId, int32_t value) {
  if (observer_) observer_->BuffChanged(Now(), slot, buffId, value);
}
void BattleTrace::BuffRemove(int32_t slot, int32_t buffId) {
  if (observer_) observer_->BuffRemoved(Now(), slot, buffId);
}
void BattleTrace::Died(int32_t slot) {
  if (observer_) observer_->CardDied(Now(), slot);
}
void BattleTrace::Drop(int32_t type) {
  if (observer_) observer_->DropCollected(Now(), type);
}
// The text is passed on as a view, so an observer that keeps it must copy it.
void BattleTrace::Request(std::string_view request) {
  if (observer_) observer_->RequestSent(Now(), request);
}
void BattleTrace::SceneLoad(std::string_view scene) {
  if (observer_) observer_->SceneLoadAsked(Now(), scene);
}

#include "battle/replay/BattlePlayer.h"

#include "engine/Debug.h"

namespace {

constexpr std::string_view kHeTiPromptPrefix = "HeTiPromptShown_";
constexpr std::string_view kFrontPromptPrefix = "FrontPromptShown_";
constexpr std::string_view kBackPromptPrefix = "BackPromptShown_";
constexpr std::string_view kKeySeparator = "_";

std::string PromptKey(std::string_view prefix, int64_t accountId, int32_t stageId) {
  return std::string(prefix) + std::to_string(accountId) + std::string(kKeySeparator) + std::to_string(stageId);
}

}  // namespace

std::string BattlePlayer::HeTiPromptShownKey(int64_t accountId, int32_t stageId) {
  return PromptKey(kHeTiPromptPrefix, accountId, stageId);
}

std::string BattlePlayer::FrontPromptShownKey(int64_t accountId, int32_t stageId) {
  return PromptKey(kFrontPromptPrefix, accountId, stageId);
}

std::string BattlePlayer::BackPromptShownKey(int64_t accountId, int32_t stageId) {
  return PromptKey(kBackPromptPrefix, accountId, stageId);
}

eng::Ref<BattlePlayer> BattlePlayer::Find() {
  eng::Ref<BattlePlayer> player;
  if (auto go = eng::GameObject::Find(BattlePlayerObjectName)) player = go->GetComponent<BattlePlayer>();
  if (!player) eng::Debug::LogError("no " + std::string(BattlePlayerObjectName) + " in the scene");
  return player;
}

void BattlePlayer::OnShowHetiPromptEnd() {
  battlePhase = BattlePhase::TroopForward;
  phaseTimer = 0.0f;
}

void BattlePlayer::OnCopyPromptEnd(bool isFront) {
  if (!isFront) return;
  frontPromptPending = false;
  phaseLimit = troopPrepareTime;
}

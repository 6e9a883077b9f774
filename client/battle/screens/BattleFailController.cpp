/*
 * Turns the button messages of the defeat window into calls on the main scene's root. Each handler
 * gets the root through Root() and skips the call when there is none, while a usage count is made
 * before that and so is kept either way.
 */
#include "battle/screens/BattleFailController.h"

#include <string>

#include "core/PlayerPrefsX.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "player/Obj_MyselfPlayer.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

void CountOutsideTutorial(int32_t id) {
  if (!GameManager::get_Instance()->isGuideMode()) PlayerPrefsX::CountUsage(id);
}

}  // namespace

void BattleFailController::Messages(eng::MessageTable<BattleFailController>& t) {
  // The keys are the same constants the window's builder gives its buttons, so a renamed message
  // stays in step on both sides.
  t.On(std::string(konUpdateWindow), &BattleFailController::onUpdateWindow);
  t.On(std::string(konEvolutionWindow), &BattleFailController::onEvolutionWindow);
  t.On(std::string(kOnCardStrengthenWindow), &BattleFailController::OnCardStrengthenWindow);
  t.On(std::string(kOnDiamondLotteryWindow), &BattleFailController::OnDiamondLotteryWindow);
  t.On(std::string(kReturnToCopyWindow), &BattleFailController::ReturnToCopyWindow);
}

void BattleFailController::Start() { Root(); }

void BattleFailController::OnDisable() {
  // The bar is found by its tag, not through the root, so this works without mainUILogic; with no
  // tagged object nothing is sent.
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainUILogic::kShowBottomBar, {}, eng::SendMessageOptions::DontRequireReceiver);
}

void BattleFailController::onUpdateWindow() {
  CountOutsideTutorial(kUpdateUsage);
  if (const auto root = Root()) root->onUpdateWindow();
}

void BattleFailController::onEvolutionWindow() {
  PlayerPrefsX::CountUsage(kEvolutionUsage);
  if (const auto root = Root()) root->onEvolutionWindow();
}

void BattleFailController::OnCardStrengthenWindow() {
  CountOutsideTutorial(kStrengthenUsage);
  if (const auto root = Root()) root->OnCardStrengthenWindow();
}

void BattleFailController::OnDiamondLotteryWindow() {
  if (const auto root = Root()) root->OnDiamondLotteryWindow();
}

void BattleFailController::ReturnToCopyWindow() {
  if (const auto root = Root()) root->LoadPveBossList();
}

eng::Ref<MainUILogic> BattleFailController::Root() {
  // A failed search leaves the field empty, so the next call searches again; a root once found is
  // reused for as long as it lives.
  if (!mainUILogic) mainUILogic = MainUILogic::Find("BattleFailController");
  return mainUILogic;
}

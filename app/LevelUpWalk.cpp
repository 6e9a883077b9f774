#include "LevelUpWalk.h"

#include <ostream>

#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/CardUpdatePreview.h"
#include "screens/cards/SelectHeroController.h"
#include "screens/world/TeamController.h"

namespace {

using UiEdits::ChildOf;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;

}  // namespace

void LevelUpWalk::LookAtMainScene() {
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return;
  const Index index = root->getCurrentWindowIndex();
  ReachWindow(std::string(MainUILogic::ChildIndexName(index)), root->getController(index));
  // Nothing is pressed while a request is in flight.
  if (card_net::NetworkSender::Instance().busy.load()) return;
  if (const auto box = BoxManager::getCurrentBox(); box && box->activeSelf()) {
    // The maximum-level and rare-material questions are answered yes; other boxes end the walk.
    if (const auto yes = BoxManager::getYesButton(); yes && (fed_ || index == Index::CultivateSelect))
      Press(yes, "yes");
    return;
  }
  if (index == Index::Main) {
    ReachMainScreen();
    if (actedIn_ == window_) return;
    actedIn_ = window_;
    const auto tab = root->getController(Index::Main);
    Press(ChildOf(tab, TeamController::UpdateButtonChild), "level-up");
    return;
  }
  if (index == Index::CultivateSelect) return LookAtPicker(*root);
  if (index == Index::Update) return LookAtLevelUp(*root);
}

void LevelUpWalk::LookAtPicker(MainUILogic& root) {
  if (actedIn_ == window_ + "/" + std::to_string(Obj_MyselfPlayer::GetMe()->selectHeroFlag)) return;
  actedIn_ = window_ + "/" + std::to_string(Obj_MyselfPlayer::GetMe()->selectHeroFlag);
  const auto window = root.getController(Index::CultivateSelect);
  const auto picker = window ? window->GetComponent<SelectHeroController>() : eng::Ref<SelectHeroController>();
  if (!picker) return Fail("window 32 has no picker");
  const auto& items = picker->shownItems();
  if (Obj_MyselfPlayer::GetMe()->selectHeroFlag) {
    // Card levels stay from run to run: a card fed to its MaxLevel is passed over.
    for (const auto& item : items) {
      const auto card = Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(std::stoll(item->name()));
      if (!card || card->level >= CardUpdatePreview::MaxLevelOf(*card)) continue;
      out_ << "  target: " << OwnedCard(card->cardGuid) << ", max level " << CardUpdatePreview::MaxLevelOf(*card)
           << "\n";
      Press(item, "card");
      return;
    }
    return Fail("the picker lists no card below its max level");
  }
  int taken = 0;
  for (const auto& item : items) {
    if (taken == kMaterialsTaken) break;
    const auto card = Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(std::stoll(item->name()));
    if (!card || card->star >= kRareStar) continue;
    out_ << "  material: " << OwnedCard(card->cardGuid) << "\n";
    if (!Press(item, "material")) return;
    ++taken;
  }
  if (taken == 0) return Fail("the bag holds no card to feed");
  Press(ChildOf(window, SelectHeroController::ConfirmButtonChild), "confirm");
}

void LevelUpWalk::LookAtLevelUp(MainUILogic& root) {
  const auto window = root.getController(Index::Update);
  const auto screen = window ? window->GetComponent<CardUpdateController>() : eng::Ref<CardUpdateController>();
  if (!screen) return Fail("window 29 has no level-up screen");
  if (fed_) {
    if (++framesSinceFeed_ < 2) return;
    if (screen->counting() || screen->barAnimating() || screen->effectBusy()) return;
    const auto label = screen->curLevelLabel;
    const auto& card = Obj_MyselfPlayer::GetMe()->curUpdateCard;
    out_ << "  result: " << (card ? CardName(card->templateID) + " (guid " + std::to_string(card->cardGuid) + ")" : "?")
         << ", level " << levelBefore_ << " to " << (label ? label->text() : std::string()) << "\n";
    out_ << "level-up done\n";
    state_ = State::Arrived;
    return;
  }
  const auto& me = *Obj_MyselfPlayer::GetMe();
  const std::string phase =
      window_ + (me.curUpdateCard ? "/target" : "") + (screen->IsChoosedMaterials() ? "/fed" : "");
  if (actedIn_ == phase) return;
  actedIn_ = phase;
  if (!screen->target()) {
    Press(ChildOf(window, CardUpdateController::TargetSlotChild), "card slot");
    return;
  }
  if (!screen->IsChoosedMaterials()) {
    Press(ChildOf(window, CardUpdateController::MaterialAreaChild), "material slot");
    return;
  }
  fed_ = true;
  levelBefore_ = me.curUpdateCard ? me.curUpdateCard->level : 0;
  Press(ChildOf(window, CardUpdateController::ConfirmButtonChild), "feed");
}

/*
 * Levels up one card by feeding it others, pressing the same buttons a player would and printing
 * the cost and the result. All the work is in the lambdas that Steps returns: they open the
 * level-up window, pick a target, pick materials, feed and read the result. The picker window is
 * used twice, and the player's selectHeroFlag tells the two uses apart. A step that returns false
 * without a failure is waiting and runs again, so its checks must hold up when repeated. The feed
 * step leaves the level and money in fields for the result step.
 */
#include "LevelUpWalk.h"

#include <ostream>

#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/CardUpdatePreview.h"
#include "screens/cards/SelectHeroController.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"

namespace {

using UiEdits::ChildOf;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;

}  // namespace

// The player pointer is fetched once, when the list is built, and copied into the steps, so it
// must stay valid until the last of them has run.
std::vector<MainRoadWalk::Step> LevelUpWalk::Steps() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Gives a null reference when the window is absent or lacks the component.
  const auto screenOf = [](MainUILogic& root) {
    const auto window = root.getController(Index::Update);
    return window ? window->GetComponent<CardUpdateController>() : eng::Ref<CardUpdateController>();
  };
  const auto pickerOf = [](MainUILogic& root) {
    const auto window = root.getController(Index::CultivateSelect);
    return window ? window->GetComponent<SelectHeroController>() : eng::Ref<SelectHeroController>();
  };
  return {
      {"level-up", Index::Main,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::Main), TeamController::UpdateButtonChild), "level-up");
       }},
      {"card slot", Index::Update,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::Update), CardUpdateController::TargetSlotChild), "card slot");
       }},
      // Card levels stay from run to run: a card fed to its MaxLevel is passed over.
      {"a card below its max level", Index::CultivateSelect,
       [this, me, pickerOf](MainUILogic& root) {
         const auto picker = pickerOf(root);
         if (!picker) return Failed("window 32 has no picker");
         // The flag is set while the picker chooses the target and clear while it chooses
         // materials. Waiting for it keeps this step from reading the wrong list.
         if (!me->selectHeroFlag) return false;
         for (const auto& item : picker->shownItems()) {
           // The item's name must begin with the card's GUID in decimal, as stoll throws on text
           // that holds no number.
           const auto card = me->GetUserCardByGUID(std::stoll(item->name()));
           // With a max level of 40, a card at 39 is taken and one at 40 is passed over.
           if (!card || card->level >= CardUpdatePreview::MaxLevelOf(*card)) continue;
           out_ << "  target: " << OwnedCard(card->cardGuid) << ", max level " << CardUpdatePreview::MaxLevelOf(*card)
                << "\n";
           return Press(item, "card");
         }
         return Failed("the picker lists no card below its max level");
       }},
      {"material slot", Index::Update,
       [this, screenOf](MainUILogic& root) {
         const auto screen = screenOf(root);
         if (!screen) return Failed("window 29 has no level-up screen");
         // Waits until the picked card has reached the screen, since the materials are chosen for
         // that target.
         if (!screen->target()) return false;
         return Press(ChildOf(root.getController(Index::Update), CardUpdateController::MaterialAreaChild),
                      "material slot");
       }},
      {"materials", Index::CultivateSelect,
       [this, me, pickerOf](MainUILogic& root) {
         const auto picker = pickerOf(root);
         if (!picker) return Failed("window 32 has no picker");
         if (me->selectHeroFlag) return false;
         // Local to the call, so each run of the step counts from zero.
         int taken = 0;
         for (const auto& item : picker->shownItems()) {
           if (taken == kMaterialsTaken) break;
           const auto card = me->GetUserCardByGUID(std::stoll(item->name()));
           // Spares rare cards: with kRareStar at 6, a five-star card is fed and a six-star one is
           // not.
           if (!card || card->star >= kRareStar) continue;
           out_ << "  material: " << OwnedCard(card->cardGuid) << "\n";
           if (!Press(item, "material")) return false;
           ++taken;
         }
         // One material is enough to go on; kMaterialsTaken is an upper limit, not a requirement.
         if (taken == 0) return Failed("the bag holds no card to feed");
         return Press(ChildOf(root.getController(Index::CultivateSelect), SelectHeroController::ConfirmButtonChild),
                      "confirm");
       }},
      // The picker's rare-material question is answered yes.
      {"feed", Index::None,
       [this, me, screenOf](MainUILogic& root) {
         // This step names no window because it runs both over the picker and after the return to
         // window 29, so it checks the window itself. Yes is pressed only while the picker is
         // current; with a box open the step waits in either case.
         if (BoxManager::getCurrentBox()) {
           if (root.getCurrentWindowIndex() == Index::CultivateSelect) Press(BoxManager::getYesButton(), "yes");
           return false;
         }
         const auto screen = screenOf(root);
         // Pressing feed makes sense only once the level-up window is back in front with its
         // materials filled in.
         if (root.getCurrentWindowIndex() != Index::Update || !screen || !screen->IsChoosedMaterials()) return false;
         // Saved before the press, because the feed changes both. The money is kept as the bar's
         // text, for printing only.
         levelBefore_ = me->curUpdateCard ? me->curUpdateCard->level : 0;
         moneyBefore_ = BarText(root, &MainController::moneyLabelObject);
         // What the feed costs and gives, as the screen shows it, beside the money the bar shows.
         out_ << "  feed: cost " << ScreenText::Label(screen->costLabel) << ", experience "
              << ScreenText::Label(screen->providedLabel) << " (" << ScreenText::Label(screen->ratioLabel)
              << " to the max level)"
              << (screen->newLevelLabel && Shown(screen->newLevelLabel->gameObject())
                      ? ", level " + std::to_string(levelBefore_) + " to " + ScreenText::Label(screen->newLevelLabel)
                      : std::string())
              << "; money " << moneyBefore_ << "\n";
         return Press(ChildOf(root.getController(Index::Update), CardUpdateController::ConfirmButtonChild), "feed");
       },
       false, true},
      // The maximum-level question is answered yes; the result shows once its counters, bar and
      // effect have played.
      {"the result", Index::Update,
       [this, me, screenOf](MainUILogic& root) {
         if (BoxManager::getCurrentBox()) {
           Press(BoxManager::getYesButton(), "yes");
           return false;
         }
         const auto screen = screenOf(root);
         // The counter stands first in the condition so that it rises on every pass without a box.
         // The first pass gives 1 and always waits, which leaves the feed a frame to start its
         // animations; from the second pass on, the counters, bar and effect decide.
         if (++framesSinceFeed_ < 2 || screen->counting() || screen->barAnimating() || screen->effectBusy())
           return false;
         // The new level comes from the screen's label and the old one from the field, so the line
         // shows the change as the player saw it.
         const auto& card = me->curUpdateCard;
         out_ << "  result: "
              << (card ? CardName(card->templateID) + " (guid " + std::to_string(card->cardGuid) + ")" : "?")
              << ", level " << levelBefore_ << " to " << ScreenText::Label(screen->curLevelLabel) << "; money "
              << moneyBefore_ << " -> " << BarText(root, &MainController::moneyLabelObject) << "\n";
         out_ << "level-up done\n";
         state_ = State::Arrived;
         return true;
       },
       false, true},
  };
}

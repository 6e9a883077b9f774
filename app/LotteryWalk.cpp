/*
 * Supplies the step table for a walk that makes one single diamond draw and prints the card it
 * gives. MainRoadWalk runs the table: it opens a step when that step's window is current and moves
 * on when the lambda returns true. The last step ends the walk itself by setting Arrived, so
 * nothing follows it.
 */
#include "LotteryWalk.h"

#include <ostream>

#include "core/roots/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/lottery/LotteryAnimationController.h"
#include "screens/lottery/LotteryController.h"
#include "screens/world/MainController.h"
#include "screens/world/ShopController.h"
#include "tables/TableManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;

// An id without a row in the card table gives "?", so an unknown card still gets its line printed.
std::string StarsOf(int32_t templateId) {
  const auto* row = QvGame::Table::TableManager::GetCardByID(templateId);
  return row ? std::to_string(row->get_Star()) : std::string("?");
}

}  // namespace

// The table is built once and kept, so the lambdas read windows, labels and diamonds when they
// run, not when the table is made.
std::vector<MainRoadWalk::Step> LotteryWalk::Steps() {
  auto* me = Obj_MyselfPlayer::GetMe();
  return {
      {"shop", Index::Main,
       [this](MainUILogic& root) { return Press(BarButton(root, MainController::ShopButtonChild), "shop"); }},
      {"diamond draw", Index::Shop,
       [this](MainUILogic& root) {
         return Press(Window<ShopController>(root, Index::Shop)->getDiamondLotteryButton(), "diamond draw");
       }},
      {"one draw", Index::Lottery,
       [this, me](MainUILogic& root) {
         const auto lottery = Window<LotteryController>(root, Index::Lottery);
         out_ << "  one draw: " << lottery->oneCostLabel->text() << ", ten draws: " << lottery->secondLabel->text()
              << ", affordable: " << lottery->affordableLabel->text() << ", diamonds "
              << BarText(root, &MainController::diamondLabelObject) << "\n";
         // Said at once in the game's terms, not at the walk's time limit: the screen refuses a
         // draw by the player model's diamonds, so the reason names those.
         if (me->dollar < lottery->diamondOneCost) {
           Fail("no diamonds for a draw: the player model holds " + std::to_string(me->dollar) + ", one draw costs " +
                std::to_string(lottery->diamondOneCost));
           // Fail has already ended the walk; false keeps the step from counting as taken.
           return false;
         }
         return Press(lottery->getBtnOne(), "one draw");
       }},
      {"the drawn card", Index::LotteryAnimation,
       [this](MainUILogic& root) {
         const auto animation = Window<LotteryAnimationController>(root, Index::LotteryAnimation);
         // False without Fail means "not yet": the step is tried again next frame until the
         // closing control shows.
         if (!Shown(animation->closeButton1)) return false;
         // The animation hides the bar: its diamonds are not shown here.
         if (animation->luckyLabel && Shown(animation->luckyLabel->gameObject()))
           out_ << "  " << animation->luckyLabel->text() << "\n";
         if (Shown(animation->singleCard)) {
           // The shown card object carries its template id as its name; std::stoi throws if the
           // name does not start with a number.
           const int32_t id = std::stoi(animation->singleCard->name());
           out_ << "  card: " << CardName(id) << ", template " << id << ", stars " << StarsOf(id) << "\n";
         } else {
           out_ << "  card: none shown\n";
         }
         out_ << "  controls:";
         for (const auto& control : {animation->closeButton1, animation->closeButton2, animation->closeButton3})
           if (Shown(control)) out_ << " " << control->name();
         if (Shown(animation->luckyButton)) out_ << " " << animation->luckyButton->name();
         out_ << "\n";
         out_ << "lottery walk done\n";
         // Set before returning, so AfterFrame hands Arrived to its caller this same frame.
         state_ = State::Arrived;
         return true;
       }},
  };
}

#include "LotteryWalk.h"

#include <ostream>

#include "core/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/lottery/LotteryAnimationController.h"
#include "screens/lottery/LotteryController.h"
#include "screens/world/MainController.h"
#include "screens/world/ShopController.h"
#include "tables/TableManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;

std::string StarsOf(int32_t templateId) {
  const auto* row = QvGame::Table::TableManager::GetCardByID(templateId);
  return row ? std::to_string(row->get_Star()) : std::string("?");
}

}  // namespace

void LotteryWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    // The main screen is where the draw starts, not where the walk ends.
    if (!ReachMainScreen()) return;
    step_ = Step::Shop;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  TakeStep(*root);
}

void LotteryWalk::TakeStep(MainUILogic& root) {
  // Nothing moves on while a request is in flight.
  if (card_net::NetworkSender::Instance().busy) return;
  switch (step_) {
    case Step::Main: return;
    case Step::Shop:
      if (Press(BarButton(root, MainController::ShopButtonChild), "shop")) step_ = Step::Entry;
      return;
    case Step::Entry: {
      const auto shop = Window<ShopController>(root, Index::Shop);
      if (!shop || root.getCurrentWindowIndex() != Index::Shop) return Fail("the shop did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Shop)), shop->gameObject());
      if (!Press(shop->getDiamondLotteryButton(), "diamond draw")) return;
      step_ = Step::Lottery;
      return;
    }
    case Step::Lottery: {
      const auto lottery = Window<LotteryController>(root, Index::Lottery);
      if (!lottery || root.getCurrentWindowIndex() != Index::Lottery) return Fail("the lottery did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Lottery)), lottery->gameObject());
      out_ << "  one draw: " << lottery->oneCostLabel->text() << ", ten draws: " << lottery->secondLabel->text()
           << ", affordable: " << lottery->affordableLabel->text() << ", diamonds " << Obj_MyselfPlayer::GetMe()->dollar
           << "\n";
      // Said at once in the game's terms, not at the walk's time limit.
      if (const int32_t have = Obj_MyselfPlayer::GetMe()->dollar; have < lottery->diamondOneCost)
        return Fail("no diamonds for a draw: " + std::to_string(have) + " of " +
                    std::to_string(lottery->diamondOneCost));
      if (!Press(lottery->getBtnOne(), "one draw")) return;
      step_ = Step::Drawing;
      return;
    }
    case Step::Drawing: {
      if (root.getCurrentWindowIndex() != Index::LotteryAnimation) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::LotteryAnimation)), {});
      out_ << "  diamonds " << Obj_MyselfPlayer::GetMe()->dollar << ", lucky points "
           << Obj_MyselfPlayer::GetMe()->luckyPoint << "\n";
      step_ = Step::Reveal;
      return;
    }
    case Step::Reveal: {
      const auto animation = Window<LotteryAnimationController>(root, Index::LotteryAnimation);
      if (!animation) return Fail("the draw animation is gone");
      if (!Shown(animation->closeButton1)) return;
      if (Shown(animation->singleCard)) {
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
      step_ = Step::Done;
      state_ = State::Arrived;
      return;
    }
    case Step::Done: return;
  }
}

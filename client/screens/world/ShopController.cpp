/*
 * Sells refills and extensions for diamonds and leads on to the lottery and recharge windows. Each
 * Add method tests its own limit and then either shows a refusal or calls BuySth, which opens a
 * confirm pop-up and stores the purchase kind in the yes button's name. BuySthSure reads the kind
 * back from that name and sends the request, and BuySthDone refreshes what the purchase may have
 * changed. The two lottery badges are counted from the player model and the gamble cost table.
 */
#include "screens/world/ShopController.h"

#include <string>

#include "core/ObjectNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "native/DeviceHelper.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/lottery/LotteryController.h"
#include "tables/TableManager.h"
#include "tutorial/GuideLottery.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

}  // namespace

void ShopController::Messages(eng::MessageTable<ShopController>& t) {
  t.On(std::string(kAddFriend), &ShopController::AddFriend);
  t.On(std::string(kAddBag), &ShopController::AddBag);
  t.On(std::string(kAddPower), &ShopController::AddPower);
  t.On(std::string(kAddPVP), &ShopController::AddPVP);
  t.On(std::string(kGameRechargeUI), &ShopController::GameRechargeUI);
  t.On(std::string(kOnFriendLotteryWindow), &ShopController::OnFriendLotteryWindow);
  t.On(std::string(kOnDiamondLotteryWindow), &ShopController::OnDiamondLotteryWindow);
  t.On(std::string(kReturnToMainUI), &ShopController::ReturnToMainUI);
}

// Looks the root up early; the window methods call Root() again, so a miss here is not final.
void ShopController::Start() { Root(); }

// The shop fills from the model alone, so it fills on the first showing too.
void ShopController::OnEnable() {
  UiEdits::SetShown(channelWidget, DeviceHelper::GetChannelID() != DeviceHelper::HideChannelID);
  LogNotice();
  FreashFriendNum();
  FreashDiamondNum();
}

// Picks the notice row in steps: the first-purchase row while nothing has been bought, afterwards
// the row for the day since first login, and the default row if that day has none. The result is
// only logged, and nothing is logged if no row is found.
void ShopController::LogNotice() const {
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto* row = TableManager::GetShopNoticeByID(kFirstPurchaseNoticeRow);
  if (me->purchaseDollar > 0) {
    row = TableManager::GetShopNoticeByID(me->daysAfterFirstLogin);
    if (!row) row = TableManager::GetShopNoticeByID(kDefaultNoticeRow);
  }
  if (row)
    eng::Debug::Log(std::string(kNoticeLog) + std::to_string(me->daysAfterFirstLogin) + " " + row->get_PicSprite());
}

// The limit is exclusive: at kMaxFriends the purchase is refused, one below it is still offered.
void ShopController::AddFriend() {
  if (Obj_MyselfPlayer::GetMe()->friendNumMax < kMaxFriends) return BuySth(kFriendConfirm, kFriendKind);
  BoxManager::showMessageByID(kFriendRefusal);
}

void ShopController::AddBag() {
  if (Obj_MyselfPlayer::GetMe()->bagMax < kMaxBag) return BuySth(kBagConfirm, kBagKind);
  BoxManager::showMessageByID(kBagRefusal);
}

// Offers a refill only below the level's cap. With a cap of 60, stamina 59 may buy, 60 is refused,
// and 75 is logged and refused. A negative value is logged as an error and then judged by the same
// comparison.
void ShopController::AddPower() {
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto* row = TableManager::GetIdexperienceByID(me->level);
  if (!row) {
    // Without the level's cap nothing can be judged; the full-stamina pop-up tells the player no.
    eng::Debug::LogError("shop: no Idexperience row for level " + std::to_string(me->level));
    return BoxManager::showMessageByID(kPowerRefusal);
  }
  const int32_t cap = row->get_IDPhysicalValue();
  // Stamina above the cap is the game's own (a friend's gift, a task's reward): the refill is
  // only refused. Below 0 no rule of the game leads.
  if (me->power < 0)
    eng::Debug::LogError("shop: stamina " + std::to_string(me->power) + " outside 0 to " + std::to_string(cap));
  else if (me->power > cap)
    eng::Debug::Log("shop: stamina " + std::to_string(me->power) + " above the cap " + std::to_string(cap) +
                    " of level " + std::to_string(me->level) + "; no refill to buy");
  if (me->power < cap) return BuySth(kPowerConfirm, kPowerKind);
  BoxManager::showMessageByID(kPowerRefusal);
}

// Unlike the other purchases this one needs a minimum level, and the refusal pop-up is given that
// level to show.
void ShopController::AddPVP() {
  if (Obj_MyselfPlayer::GetMe()->level >= kPvpLevel) return BuySth(kPvpConfirm, kPvpKind);
  BoxManager::showMessageByID(kPvpRefusal, std::to_string(kPvpLevel));
}

// The pop-up has to be shown first, because the yes button is fetched from it. The kind travels as
// the button's name: kind 3 names it "3", and BuySthSure reads 3 back, so no pending purchase
// needs to be kept in a field.
void ShopController::BuySth(int32_t popupId, int32_t kind) {
  BoxManager::showMessageByID(popupId);
  const auto yes = BoxManager::getYesButton();
  if (!yes) return;
  yes->SetName(std::to_string(kind));
  UIEventListener::Get(yes)->onClick += eng::Bind(this, &ShopController::BuySthSure);
}

void ShopController::BuySthSure(eng::Ref<eng::GameObject> button) {
  // Pop-up 73's own kind puts the purchase window's opener on its yes button.
  if (Obj_MyselfPlayer::GetMe()->dollar < kPrice) return BoxManager::showMessageByID(kNoDiamondsPopup);
  // A name that holds no id stops the purchase, so no request goes out with a made-up kind.
  const auto kind = ObjectNames::IdOf(button);
  if (!kind) {
    eng::Debug::LogError("ShopController: the confirm button names no purchase kind");
    return;
  }
  card_net::NetworkSender::Instance().buySth(
      [self = eng::Ref<ShopController>(this)](bool ok) {
        if (self) self->BuySthDone(ok);
      },
      static_cast<int32_t>(*kind));
}

// The top bar is told to refresh only after a success, and a missing receiver is tolerated. The
// diamond badge is counted again in both cases, since it depends on dollar, the balance BuySthSure
// tests against the price.
void ShopController::BuySthDone(bool ok) {
  if (ok) {
    if (const auto root = MainUILogic::FindRoot("ShopController"))
      root->SendMessage(MainUILogic::kRefreshTopBar, {}, eng::SendMessageOptions::DontRequireReceiver);
    BoxManager::showMessageByID(kDonePopup);
  } else {
    // The server's refusal, or the lost answer's pop-up, has told the player.
    eng::Debug::Log("shop: the purchase was not applied");
  }
  FreashDiamondNum();
}

// Passes an empty Ref because no button was involved in this call.
void ShopController::GameRechargeUI() { GoRecharge({}); }

void ShopController::GoRecharge(eng::Ref<eng::GameObject> button) { BoxManager::GoRecharge(button); }

void ShopController::OnFriendLotteryWindow() {
  if (auto root = Root()) root->OnFriendLotteryWindow();
}

// Moves the lottery lesson on before the window opens, and does so even if no root is found.
void ShopController::OnDiamondLotteryWindow() {
  if (LotteryController::AtLotteryStep()) GuideLottery::get_Instance()->NextStep();
  if (auto root = Root()) root->OnDiamondLotteryWindow();
}

void ShopController::ReturnToMainUI() {
  if (auto root = Root()) root->ReturnToMainUI();
}

// A missing cost row counts as 0 draws, which hides the badge.
void ShopController::FreashFriendNum() {
  const auto* row = TableManager::GetGambleCostByID(FriendPoint);
  ShowCount(
      friendBadge,
      row ? BestAnswer(Obj_MyselfPlayer::GetMe()->fpoint, row->get_OneCost(), row->get_TenCost(), FriendPoint) : 0);
}

void ShopController::FreashDiamondNum() {
  const auto* row = TableManager::GetGambleCostByID(Diamond);
  ShowCount(diamondBadge,
            row ? BestAnswer(Obj_MyselfPlayer::GetMe()->dollar, row->get_OneCost(), row->get_TenCost(), Diamond) : 0);
}

// Adds one to the draws the balance can pay for when the free diamond draw is ready: 2 paid draws
// with freeLotteryCD at 0 give 3, and the friend-point lottery gets no such extra. A price below 1
// returns 0 before the free draw is considered.
int32_t ShopController::BestAnswer(int32_t have, int32_t one, int32_t ten, LotteryType type) {
  if (one < 1 || ten < 1) return 0;
  const bool free = type == Diamond && Obj_MyselfPlayer::GetMe()->freeLotteryCD <= 0.0;
  return LotteryController::BestAnswer(have, one, ten) + (free ? 1 : 0);
}

eng::Ref<eng::GameObject> ShopController::getDiamondLotteryButton() const {
  return UiEdits::ChildOf(gameObject(), DiamondLotteryChild);
}

// A count of 0 hides the badge and leaves its number as it was.
void ShopController::ShowCount(const eng::Ref<eng::GameObject>& badge, int32_t count) {
  if (!badge) return;
  badge->SetActive(count > 0);
  if (count > 0) UiEdits::SetText(badge, BadgeNumberChild, std::to_string(count));
}

// Caches the first root found and searches again while there is none. The result can still be
// empty, so callers test it.
eng::Ref<MainUILogic> ShopController::Root() {
  if (mainUILogic) return mainUILogic;
  mainUILogic = MainUILogic::Find("ShopController");
  return mainUILogic;
}

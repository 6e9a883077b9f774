#pragma once
#include <cstdint>
#include <string_view>

#include "base/Limits.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

class MainUILogic;

// The shop, window 4 of the main scene: four goods bought with diamonds (bag slots, a stamina
// refill, friend slots, ranked-fight tickets), the entries to both lotteries and to the
// currency purchase, and on each lottery entry the draws the player can afford now. A purchase
// is checked against the player model, confirmed by a pop-up whose yes button carries the kind
// in its name, and sent once; the shop changes no counter itself, the reply does.
class ShopController : public eng::Script<ShopController> {
 public:
  // The draw kinds, numbered as the lottery screen's.
  enum LotteryType : int32_t {
    FriendPoint = 0,
    Diamond = 1,
  };

  // The purchase kinds sent with the request.
  static constexpr int32_t kBagKind = 1;
  static constexpr int32_t kPowerKind = 2;
  static constexpr int32_t kFriendKind = 3;
  static constexpr int32_t kPvpKind = 5;
  // Limits tested before asking.
  static constexpr int32_t kMaxBag = 300;
  static constexpr int32_t kMaxFriends = base::Limits::kFriendsPerReply;
  static constexpr int32_t kPvpLevel = 16;
  // Diamonds a purchase needs before it is sent; the server takes its own price.
  static constexpr int32_t kPrice = 50;
  // Popup rows: the confirmations, the refusals, the purchase done.
  static constexpr int32_t kBagConfirm = 69;
  static constexpr int32_t kPowerConfirm = 72;
  static constexpr int32_t kFriendConfirm = 131;
  static constexpr int32_t kPvpConfirm = 130;
  static constexpr int32_t kBagRefusal = 101;
  static constexpr int32_t kPowerRefusal = 2;
  static constexpr int32_t kFriendRefusal = 133;
  static constexpr int32_t kPvpRefusal = 111;
  static constexpr int32_t kDonePopup = 59;
  static constexpr int32_t kNoDiamondsPopup = 73;
  // ShopNotice rows when the player has paid and there is no row for the day, and when not.
  static constexpr int32_t kDefaultNoticeRow = -2;
  static constexpr int32_t kFirstPurchaseNoticeRow = -1;

  // The window's children.
  static constexpr std::string_view ChannelWidgetChild = "ChannelWidget";
  static constexpr std::string_view AddBagChild = "AddBag";
  static constexpr std::string_view AddPowerChild = "AddPower";
  static constexpr std::string_view AddFriendChild = "AddFriend";
  static constexpr std::string_view AddPvpChild = "AddPVP";
  static constexpr std::string_view RechargeChild = "Recharge";
  static constexpr std::string_view FriendLotteryChild = "FriendLottery";
  static constexpr std::string_view DiamondLotteryChild = "DiamondLottery";
  static constexpr std::string_view FriendBadgeChild = "FriendBadge";
  static constexpr std::string_view DiamondBadgeChild = "DiamondBadge";
  static constexpr std::string_view BadgeNumberChild = "Number";
  static constexpr std::string_view BackChild = "BackButton";
  // Messages the window's buttons send.
  static constexpr std::string_view kAddFriend = "AddFriend";
  static constexpr std::string_view kAddBag = "AddBag";
  static constexpr std::string_view kAddPower = "AddPower";
  static constexpr std::string_view kAddPVP = "AddPVP";
  static constexpr std::string_view kGameRechargeUI = "GameRechargeUI";
  static constexpr std::string_view kOnFriendLotteryWindow = "OnFriendLotteryWindow";
  static constexpr std::string_view kOnDiamondLotteryWindow = "OnDiamondLotteryWindow";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kNoticeLog = "shop notice: day ";

  eng::Ref<eng::GameObject> channelWidget;
  eng::Ref<eng::GameObject> friendBadge;
  eng::Ref<eng::GameObject> diamondBadge;
  eng::Ref<MainUILogic> mainUILogic;

  static void Messages(eng::MessageTable<ShopController>& t);

  void Start() override;
  void OnEnable() override;

  void AddFriend();
  void AddBag();
  void AddPower();
  void AddPVP();
  void BuySth(int32_t popupId, int32_t kind);
  void BuySthSure(eng::Ref<eng::GameObject> button);
  void BuySthDone(bool ok);
  void GameRechargeUI();
  // Pop-up 73's kind opens the purchase itself; this is the same road for the shop's button.
  void GoRecharge(eng::Ref<eng::GameObject> button);
  void OnFriendLotteryWindow();
  void OnDiamondLotteryWindow();
  void ReturnToMainUI();
  void FreashFriendNum();
  void FreashDiamondNum();
  // The draws `have` pays for, tens first, plus the free diamond draw when its countdown (the
  // player model's) has run out; 0 when a price is below 1 (a broken row buys nothing).
  static int32_t BestAnswer(int32_t have, int32_t one, int32_t ten, LotteryType type);
  eng::Ref<eng::GameObject> getDiamondLotteryButton() const;

 private:
  eng::Ref<MainUILogic> Root();
  void LogNotice() const;
  static void ShowCount(const eng::Ref<eng::GameObject>& badge, int32_t count);
};

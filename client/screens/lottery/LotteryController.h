#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"

class MainUILogic;

// The lottery screen, window 33 of the main scene: one or ten draws paid with friendship points
// or diamonds (the kind the scene root holds), the free diamond draw behind the server's
// countdown and the lucky draw at 100 lucky points. A draw is checked here for bag space and
// price, sent (a press while a request is in flight waits its turn in the sender) and, when the
// reply has been applied, revealed by the draw animation (window 34).
class LotteryController : public eng::Script<LotteryController> {
 public:
  // The draw kind, sent as the request's type; the shop uses the same numbering.
  enum LOTTERY_TYPE : int32_t {
    LOTTERY_FRIEND_POINT = 0,
    LOTTERY_DIAMOND = 1,
    LOTTERY_LUCKY = 2,
  };
  static constexpr LOTTERY_TYPE kNoType = static_cast<LOTTERY_TYPE>(-1);

  // The window's children.
  static constexpr std::string_view FreeButtonChild = "FreeButton";
  static constexpr std::string_view FreeMarkChild = "FreeMark";
  static constexpr std::string_view FreeCountdownChild = "FreeCountdown";
  static constexpr std::string_view OneCostChild = "OneCost";
  static constexpr std::string_view SecondChild = "Second";
  static constexpr std::string_view AffordableChild = "Affordable";
  static constexpr std::string_view KindSpriteChild = "KindSprite";
  static constexpr std::string_view KindIconChild = "KindIcon";
  static constexpr std::string_view LuckySliderChild = "LuckySlider";
  static constexpr std::string_view LuckyButtonChild = "LuckyButton";
  static constexpr std::string_view OneBadgeChild = "OneBadge";
  static constexpr std::string_view TenBadgeChild = "TenBadge";
  static constexpr std::string_view BadgeNumberChild = "Number";
  static constexpr std::string_view DiamondAreaChild = "DiamondOnly";
  static constexpr std::string_view BtnOneChild = "BtnOne";
  static constexpr std::string_view BtnTenChild = "BtnTen";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view RechargeButtonChild = "RechargeButton";
  // Messages the window's buttons send.
  static constexpr std::string_view klotteryOne = "lotteryOne";
  static constexpr std::string_view klotteryTen = "lotteryTen";
  static constexpr std::string_view ksendFreeLotteryRequest = "sendFreeLotteryRequest";
  static constexpr std::string_view kOnLuckyButtonClick = "OnLuckyButtonClick";
  static constexpr std::string_view kbackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kOnRecharge = "OnRecharge";

  // The pictures of each shown kind: kind sprite, kind icon.
  static constexpr std::array<std::string_view, 2> FriendSprites{"lottery_friend", "icon_friendpoint"};
  static constexpr std::array<std::string_view, 2> DiamondSprites{"lottery_diamond", "icon_diamond"};
  static constexpr std::string_view kCountdownSeparator = " h ";
  static constexpr std::string_view kCountdownClosing = " min";

  static constexpr int32_t kBagFullPopup = 74;
  // The room left and the draw's cards: {0} cards of room, {1} needed; one card of room.
  static constexpr int32_t kBagRoomPopup = 260;
  static constexpr int32_t kBagRoomForOnePopup = 261;
  static constexpr int32_t kNoFriendPointsPopup = 51;
  static constexpr int32_t kNoDiamondsPopup = 52;
  static constexpr int32_t kLuckyFull = 100;

  eng::Ref<eng::GameObject> freeButton;
  eng::Ref<UILabel> freeCountdownLabel;
  eng::Ref<eng::GameObject> freeMark;
  eng::Ref<UILabel> oneCostLabel;
  eng::Ref<UILabel> secondLabel;
  eng::Ref<UILabel> affordableLabel;
  eng::Ref<UISprite> kindSprite;
  eng::Ref<UISprite> kindIconSprite;
  eng::Ref<UISlider> luckySlider;
  eng::Ref<eng::GameObject> luckyButton;
  eng::Ref<eng::GameObject> oneBadge;
  eng::Ref<eng::GameObject> tenBadge;
  eng::Ref<eng::GameObject> diamondArea;
  eng::Ref<MainUILogic> mainUILogic;
  LOTTERY_TYPE lotteryType = kNoType;
  int32_t friendOneCost = 0;
  int32_t friendTenCost = 0;
  int32_t diamondOneCost = 0;
  int32_t diamondTenCost = 0;

  static void Messages(eng::MessageTable<LotteryController>& t);

  void OnEnable() override;
  void Update() override;

  void setLotteryType(LOTTERY_TYPE type);
  void UpdateLabel();
  // The draws `have` pays for: tens first, then singles from the rest; 0 when a price is 0 or
  // below (a broken price row).
  static int32_t BestAnswer(int32_t have, int32_t one, int32_t ten);
  // The free draw's countdown: whole hours, then minutes rounded up to the next whole minute.
  static std::string FreeCountdownText(double seconds);
  void resetFreeLotteryInfo();
  void lotteryOne();
  void lotteryTen();
  void sendFreeLotteryRequest();
  void OnLuckyButtonClick(eng::Ref<eng::GameObject> button);
  void lotteryCardDone(bool ok);
  void sendFreeLotteryDone(bool ok);
  void sendFinishStep();
  void recFinishStep(bool ok);
  void backToPreviousWindow();
  void OnRecharge();
  eng::Ref<eng::GameObject> getBtnOne() const;

  // Shared with the draw animation.
  // OneCost and TenCost of the friendship-point and diamond rows; a missing row costs 0 and
  // logs an error.
  static void ReadCosts(int32_t& friendOne, int32_t& friendTen, int32_t& diamondOne, int32_t& diamondTen);
  // Shows the pop-up that refuses `times` draws of `kind` at these prices against the player
  // model (a full bag first, then a bag with less room than the draw, then the balance of a paid
  // kind) and returns true; false, showing nothing, when the draw may be sent.
  [[nodiscard]] static bool ShowDrawRefusal(int32_t kind, int32_t times, int32_t oneCost, int32_t tenCost);
  // Whether the tutorial stands at its lottery lesson.
  static bool AtLotteryStep();
  // refreshTopBar to the main window object, when there is one.
  static void RefreshTopBar();

 private:
  void Draw(int32_t times);
  void ShowBadges(int32_t have, int32_t oneCost, int32_t tenCost);
  void ApplyFreeState();
  // The bag's card guids as a draw is sent, and the cards the bag has gained since (as the
  // draw's result), which tell whether an unanswered draw was done.
  void NoteBagBeforeDraw();
  // Pop-up 301 and true while a draw of this screen is in flight.
  [[nodiscard]] bool TellDrawInFlight() const;
  [[nodiscard]] bool TakeDrawnCards();
  // The lesson's pointing at the one-card draw, shown again.
  static void PointAtDrawAgain();

  std::vector<int64_t> bagBeforeDraw_;
  bool drawSent_ = false;
};

#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector3.h"

// The more menu, window 15 of the main scene: settings, logout, the strategy and notice pages,
// renaming, account binding, the gift code (when the login reply switched it on), the PP
// channel's user centre and the way back. It keeps no state; the layout is applied on every
// showing. Logout sends nothing: it empties the session and the model and loads the login scene.
class HelpWindowController : public eng::Script<HelpWindowController> {
 public:
  static constexpr std::string_view SystemSetButtonChild = "SystemSetButton";
  static constexpr std::string_view LogoutButtonChild = "LogoutButton";
  static constexpr std::string_view RaiderButtonChild = "RaiderButton";
  static constexpr std::string_view NoticeButtonChild = "NoticeButton";
  static constexpr std::string_view ChangeNameButtonChild = "ChangeNameButton";
  static constexpr std::string_view BindButtonChild = "BindButton";
  static constexpr std::string_view GiftButtonChild = "GiftButton";
  static constexpr std::string_view UserCentreButtonChild = "UserCentreButton";
  static constexpr std::string_view HandbookButtonChild = "HandbookButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // Messages the menu's buttons send.
  static constexpr std::string_view kOnSystemSet = "OnSystemSet";
  static constexpr std::string_view kOnReturnToLogin = "OnReturnToLogin";
  static constexpr std::string_view kOnRaider = "OnRaider";
  static constexpr std::string_view kOnCard = "OnCard";
  static constexpr std::string_view kOnChangeName = "OnChangeName";
  static constexpr std::string_view kOnBind = "OnBind";
  static constexpr std::string_view kOnGetGift = "OnGetGift";
  static constexpr std::string_view kOnPPBinding = "OnPPBinding";
  static constexpr std::string_view kReturnMain = "ReturnMain";
  // Messages to the scene root.
  static constexpr std::string_view kOnBindAccount = "OnBindAccount";
  static constexpr std::string_view kOnBindSuccess = "OnBindSuccess";

  static constexpr int32_t kSystemSetUsage = 57;
  static constexpr int32_t kRaiderUsage = 55;
  static constexpr int32_t kNoticeUsage = 56;
  static constexpr int32_t kGiftOn = 1;
  // The PP channel's layout of the menu column.
  static constexpr eng::Vector3 kPPMenuA{-15.0f, -145.0f, -1.0f};
  static constexpr eng::Vector3 kPPUserCentre{-15.0f, -60.0f, -1.0f};
  static constexpr eng::Vector3 kPPMenuB{-15.0f, -230.0f, -1.0f};

  eng::Ref<eng::GameObject> sceneRoot;
  eng::Ref<eng::GameObject> giftButton;
  eng::Ref<eng::GameObject> userCentreButton;
  eng::Ref<eng::GameObject> menuButtonA;
  eng::Ref<eng::GameObject> menuButtonB;

  static void Messages(eng::MessageTable<HelpWindowController>& t);

  void Awake() override;
  void OnEnable() override;

  void OnSystemSet();
  void OnReturnToLogin();
  void OnRaider();
  void OnCard();
  void OnChangeName();
  void OnBind();
  void OnBindComplete();
  void OnGetGift();
  void OnPPBinding();
  void ReturnMain();
  // The feedback entry does nothing.
  void OnFeedBack() {}

 private:
  void ToRoot(std::string_view message) const;
};

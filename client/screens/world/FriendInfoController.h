#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

class UserFriend;

// The friend detail, window 6 of the main scene: Obj_MyselfPlayer::curFriend with the large
// picture of its leader card. Sends stamina, collects the stamina the friend sent (each button
// enabled from the friend's flags and disabled once its request was answered), deletes the
// friend after pop-up 70, and writes the friend a mail (window 13). A press while a request is
// in flight waits its turn in the sender; a refused request leaves the buttons as they were.
class FriendInfoController : public eng::Script<FriendInfoController> {
 public:
  static constexpr std::string_view NameLabelChild = "Name";
  static constexpr std::string_view IdLabelChild = "Id";
  static constexpr std::string_view LevelLabelChild = "Level";
  static constexpr std::string_view CardLevelLabelChild = "CardLevel";
  static constexpr std::string_view CardTextureChild = "Card";
  static constexpr std::string_view FrameSpriteChild = "Frame";
  static constexpr std::string_view ElementSpriteChild = "Element";
  static constexpr std::string_view GiveButtonChild = "GiveButton";
  static constexpr std::string_view GiveButtonLabelChild = "Label";
  static constexpr std::string_view GetButtonChild = "GetButton";
  static constexpr std::string_view DeleteButtonChild = "DeleteButton";
  static constexpr std::string_view MailButtonChild = "MailButton";
  static constexpr std::string_view BackButtonChild = "BackButton";

  static constexpr std::string_view kSendPower = "SendPower";
  static constexpr std::string_view kReceivePower = "ReceivePower";
  static constexpr std::string_view kDeleteFriend = "DeleteFriend";
  static constexpr std::string_view kOnSendMailWindow = "OnSendMailWindow";
  static constexpr std::string_view kBackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kOnFriendWindow = "OnFriendWindow";

  static constexpr std::string_view kIdPrefix = "ID ";
  static constexpr std::string_view kSendText = "Send stamina";
  static constexpr std::string_view kSentText = "Sent today";
  static constexpr int32_t kDeleteConfirmPopup = 70;
  // MainUILogic::mailFromFriend when the composer is opened from here.
  static constexpr int32_t kMailFromDetail = 1;

  eng::Ref<UILabel> nameLabel;
  eng::Ref<UILabel> idLabel;
  eng::Ref<UITexture> cardTexture;
  eng::Ref<UISprite> frameSprite;
  eng::Ref<UISprite> elementSprite;
  eng::Ref<eng::GameObject> giveButton;
  eng::Ref<eng::GameObject> getButton;
  eng::Ref<eng::GameObject> sceneRoot;
  std::shared_ptr<UserFriend> friendInfo;

  static void Messages(eng::MessageTable<FriendInfoController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void SendPower();
  void SendPowerDone(bool ok);
  void ReceivePower();
  void ReceivePowerDone(bool ok);
  void DeleteFriend();
  void DeleteFriendConfirm(eng::Ref<eng::GameObject> button);
  void DeleteFriendDone(bool ok);
  void OnSendMailWindow();
  void backToPreviousWindow();

 private:
  void Send(std::string_view message);
  static void SetEnabled(const eng::Ref<eng::GameObject>& button, bool on);
};

#pragma once
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

class AssistFriend;

// The friendship window, window 9 of the main scene, after a stage fight's result: the assist
// friend whose card fought along (name, card level, star, element and body art), the friendship
// points the assist brought (a placeholder after a defeat) and the player's total, and a friend
// request when that player is not a friend yet. Leaving it, by a return button or once the
// friend request's reply has been applied, goes where NextWindowAfterFight says.
//
// Without an assist friend the widgets keep their prefab contents and the add button sends
// nothing. A reply leads on, one whose result refuses as well; a failed transfer, an error reply
// or no answer leaves the window with its return buttons, under the pop-up that says so. A press
// while a request is in flight waits its turn in the sender.
class FriendShipSettleController : public eng::Script<FriendShipSettleController> {
 public:
  static constexpr std::string_view NameLabelChild = "Name";
  static constexpr std::string_view BodyChild = "Body";
  static constexpr std::string_view StarChild = "Star";
  static constexpr std::string_view LevelLabelChild = "Level";
  static constexpr std::string_view GainLabelChild = "FriendshipGain";
  static constexpr std::string_view TotalLabelChild = "FriendshipTotal";
  static constexpr std::string_view ElementChild = "Element";
  static constexpr std::string_view AddFriendButtonChild = "AddFriendButton";
  static constexpr std::string_view FriendMarkChild = "FriendMark";
  static constexpr std::string_view ContinueButtonChild = "ContinueButton";
  static constexpr std::string_view MainButtonChild = "MainButton";
  // Messages the buttons send.
  static constexpr std::string_view kAddFriend = "AddFriend";
  static constexpr std::string_view kReturnToPVEBossList = "ReturnToPVEBossList";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kLostGainText = "--";
  static constexpr int32_t kGuideSub = 1;

  eng::Ref<eng::GameObject> mainUIObject;
  eng::Ref<UILabel> nameLabel;
  eng::Ref<UITexture> bodyTexture;
  eng::Ref<UISprite> starSprite;
  eng::Ref<UILabel> levelLabel;
  eng::Ref<UILabel> friendshipGainLabel;
  eng::Ref<UILabel> friendshipTotalLabel;
  eng::Ref<UISprite> elementSprite;
  eng::Ref<eng::GameObject> addFriendButton;
  eng::Ref<eng::GameObject> friendMark;
  std::shared_ptr<AssistFriend> assistFriend;

  static void Messages(eng::MessageTable<FriendShipSettleController>& t);

  void Start() override {}
  void OnEnable() override;

  void AddFriend();
  void addFriendDone(bool ok);
  void ReturnToPVEBossList();
  void ReturnToMainUI();
  // The tutorial's anchor: the add button.
  eng::Ref<eng::GameObject> getGuideItem() const { return addFriendButton; }

 private:
  void SendToRoot(std::string_view message) const;
};

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"

class MailInfo;

// The mailbox, window 0 of the main scene. Every showing fetches Obj_MyselfPlayer::mailList and
// draws one of two views: the mails (player mails to read, system mails whose goods to take,
// the reply's last first) or the friend applications to agree to or refuse. Every action is a
// request; its reply refreshes the bars and fetches the list again. A refused request leaves
// the window as it was; a press while a request is in flight waits its turn in the sender.
class MailController : public eng::Script<MailController> {
 public:
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view CountLabelChild = "CountLabel";
  static constexpr std::string_view TitleSpriteChild = "Title";
  static constexpr std::string_view ApplyButtonChild = "ApplyButton";
  static constexpr std::string_view ApplyBadgeChild = "Badge";
  static constexpr std::string_view BadgeCountChild = "Count";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // The two items and their parts.
  static constexpr std::string_view kMailItemPrefabName = "MailItem";
  static constexpr std::string_view kApplyItemPrefabName = "ApplyItem";
  static constexpr std::string_view ItemFromChild = "From";
  static constexpr std::string_view ItemDateChild = "Date";
  static constexpr std::string_view ItemContentChild = "Content";
  static constexpr std::string_view ItemLevelChild = "Level";
  static constexpr std::string_view ItemCardLevelChild = "CardLevel";
  static constexpr std::string_view ItemHeadChild = "Head";
  static constexpr std::string_view ItemReadChild = "Read";
  static constexpr std::string_view ItemDeleteChild = "Delete";
  static constexpr std::string_view ItemReceiveChild = "Receive";
  static constexpr std::string_view ItemAgreeChild = "Agree";
  static constexpr std::string_view ItemRefuseChild = "Refuse";
  static constexpr std::string_view ItemCardChild = "CardButton";
  // Each button of an item sits in a holder of the names above and is named with the mail id.
  static constexpr std::string_view ItemButtonChild = "Button";

  static constexpr std::string_view kShowFriendApply = "ShowFriendApply";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kOnMailCheckWindow = "OnMailCheckWindow";
  static constexpr std::string_view kUpdateUserInfo = "updateUserInfo";
  static constexpr std::string_view kMailTitleSprite = "title_mail";
  static constexpr std::string_view kApplyTitleSprite = "title_apply";
  static constexpr std::string_view kCountSuffix = " pc";
  // Goods pictures by item kind (3, a card, shows the card).
  static constexpr std::string_view kMoneySprite = "goods_money";
  static constexpr std::string_view kDiamondSprite = "goods_diamond";
  static constexpr std::string_view kItemSprite = "goods_item";
  static constexpr int32_t kGoodsCard = 3;
  static constexpr int32_t kPlayerMail = 1;
  static constexpr int32_t kUnread = 1;
  static constexpr int32_t kTaken = 3;
  static constexpr int32_t kAgree = 1;
  static constexpr int32_t kRefuse = 2;
  static constexpr int32_t kApplyFullPopup = 53;
  static constexpr int32_t kMailFullPopup = 54;
  static constexpr int32_t kBagFullPopup = 74;
  static constexpr float kHeadScale = 82.0f;
  static constexpr float kItemDepth = -1.0f;

  std::string mailItemPrefabName{kMailItemPrefabName};
  std::string applyItemPrefabName{kApplyItemPrefabName};
  eng::Ref<eng::GameObject> grid;
  eng::Ref<eng::GameObject> sceneRoot;
  eng::Ref<UILabel> countLabel;
  eng::Ref<UISprite> titleSprite;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<eng::GameObject> applyButton;
  eng::Ref<eng::GameObject> applyBadge;
  std::vector<std::shared_ptr<MailInfo>> mails;
  std::vector<eng::Ref<eng::GameObject>> items;
  bool showFriendApply = false;

  static void Messages(eng::MessageTable<MailController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void UpdateMailListDone(bool ok);
  void ShowWindows();
  void DestroyItems();
  void ShowFriendApply();
  void ReturnToMainUI();
  void ShowMailContent(eng::Ref<eng::GameObject> button);
  void OnShowMailContentDone(bool ok);
  void ReceiveMail(eng::Ref<eng::GameObject> button);
  void DeleteMail(eng::Ref<eng::GameObject> button);
  void AgreeFriendApply(eng::Ref<eng::GameObject> button);
  void RefuseFriendApply(eng::Ref<eng::GameObject> button);
  void SelectCardInfo(eng::Ref<eng::GameObject> button);
  void RestartWindow(bool ok);
  void FreashScroll();
  // Counted from the list: applications, and applications plus the other unread mails.
  static void CountMails(const std::vector<std::shared_ptr<MailInfo>>& list, int32_t& applications, int32_t& unread);

 private:
  void FetchList();
  std::shared_ptr<MailInfo> FindMail(const eng::Ref<eng::GameObject>& button) const;
  eng::Ref<eng::GameObject> NewItem(const std::string& prefab, const MailInfo& mail);
  void ShowApplyItem(const MailInfo& mail);
  void ShowMailItem(const MailInfo& mail);
  void Answer(eng::Ref<eng::GameObject> button, int32_t answer);
  void Send(std::string_view message);
};

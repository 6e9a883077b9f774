#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/roots/BagItemsPage.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"

class UserFriend;

// The friend list, window 5 of the main scene: Obj_MyselfPlayer::friendList as the last reply
// left it (the opener fetches it first), friends with stamina to collect first, then the more
// recently active, then the stronger leader card; friends never seen lately come last, in the
// same order among themselves. Paged by the window's BagItemsPage, 20 a page. A tap on a
// friend opens its detail (window 6), a tap on its card picture the card's preview.
class FriendController : public eng::Script<FriendController> {
 public:
  using FriendPtr = BagItemsPage::FriendPtr;

  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view CountLabelChild = "CountLabel";
  static constexpr std::string_view EmptyHintChild = "EmptyHint";
  static constexpr std::string_view SearchButtonChild = "SearchButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // The list item and its own parts (the card's parts are FriendItemLook's).
  static constexpr std::string_view kItemPrefabName = "FriendItem";
  static constexpr std::string_view ItemNameChild = "Name";
  static constexpr std::string_view ItemLevelChild = "Level";
  static constexpr std::string_view ItemCardLevelChild = "CardLevel";
  // The card picture button sits in a holder, so that the item is its grandparent.
  static constexpr std::string_view ItemCardHolderChild = "Card";
  static constexpr std::string_view ItemCardButtonChild = "Picture";
  static constexpr std::string_view ItemGiftMarkChild = "GiftMark";
  static constexpr std::string_view kOnlinePrefix = "Online ";

  static constexpr std::string_view kOnFriendAddWindow = "OnFriendAddWindow";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kLoadFriendInfoWindow = "LoadFriendInfoWindow";
  static constexpr char kSeparator = '/';
  static constexpr float kItemDepth = -1.0f;

  eng::Ref<eng::GameObject> grid;
  eng::Ref<UILabel> countLabel;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<eng::GameObject> emptyHint;
  std::string itemPrefabName{kItemPrefabName};
  eng::Ref<eng::GameObject> sceneRoot;
  std::vector<FriendPtr> friends;
  std::vector<eng::Ref<eng::GameObject>> items;
  int32_t friendCount = 0;
  int32_t friendMax = 0;

  static void Messages(eng::MessageTable<FriendController>& t);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  std::vector<FriendPtr> CalculateShowItems();
  // Negative when a goes first: stamina to collect, then fewer hours, then more leader stars.
  static int32_t CompareTo(const UserFriend& a, const UserFriend& b);
  void ShowCardItem(FriendPtr f);
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  void showFriendDetail(eng::Ref<eng::GameObject> item);
  void ShowCardInfo(eng::Ref<eng::GameObject> button);
  void OnFriendAddWindow();
  void ReturnToMainUI();
  // Drag scale 0 while the scroll bar is hidden (the list fits), 0.1 at either end, else 1.
  void FreashScroll();

 private:
  FriendPtr FindFriend(const eng::Ref<eng::GameObject>& named) const;
  void Send(std::string_view message);
};

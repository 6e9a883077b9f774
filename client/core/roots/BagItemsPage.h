#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UILabel.h"
#include "player/UserCardItem.h"

class UserFriend;
class AssistFriend;

// Beside a list's scroll panel: cuts the list into pages, asks the screen to draw the rows of
// the current page, keeps the page arrows and labels up to date, and turns a horizontal swipe
// on the panel into the next or previous page. A screen uses one kind of list; its sources
// are tried in the order card, friend, assist.
class BagItemsPage : public eng::Script<BagItemsPage> {
 public:
  using CardPtr = std::shared_ptr<Games::LogicObject::UserCardItem>;
  using FriendPtr = std::shared_ptr<UserFriend>;
  using AssistPtr = std::shared_ptr<AssistFriend>;
  using CalculateShowItemsFunction = std::function<std::vector<CardPtr>()>;
  using CalculateShowFriendsItemsFunction = std::function<std::vector<FriendPtr>()>;
  using CalculateShowAssistFriendItemsFunction = std::function<std::vector<AssistPtr>()>;
  using ShowCardItem = eng::Delegate<void(CardPtr)>;
  using ShowFriendsCardItem = eng::Delegate<void(FriendPtr)>;
  using ShowAssistFriendItem = eng::Delegate<void(AssistPtr)>;
  using ShowCardItemComplete = eng::Delegate<void()>;

  static constexpr char kPageSeparator = '/';
  // Sent to the panel's object after it scrolled back; some component there must take it.
  static constexpr const char* kResetPanelMessage = "OnResetPanel";

  eng::Ref<eng::GameObject> itemsRoot;
  CalculateShowItemsFunction calculateShowItemsFunction;
  CalculateShowFriendsItemsFunction calculateShowFriendsItemsFunction;
  CalculateShowAssistFriendItemsFunction calculateShowAssistFriendItemsFunction;
  eng::Ref<eng::GameObject> dragPanelObject;
  UIDraggablePanel::OnDragFinished pageChanging;
  ShowCardItem showCardItem;
  ShowFriendsCardItem showFriendsCardItem;
  ShowAssistFriendItem showAssistFriendItem;
  ShowCardItemComplete showCardItemComplete;
  // The last list each source returned; empty until it was asked.
  std::optional<std::vector<CardPtr>> cardList;
  std::optional<std::vector<FriendPtr>> friendList;
  std::optional<std::vector<AssistPtr>> assistFriendList;
  eng::Ref<eng::GameObject> prevArrow;
  eng::Ref<eng::GameObject> prevArrowOff;
  eng::Ref<eng::GameObject> nextArrow;
  eng::Ref<eng::GameObject> nextArrowOff;
  eng::Ref<UILabel> pageLabel;
  eng::Ref<UILabel> countLabel;
  int32_t itemsPerPage = 20;
  int32_t currentPage = 1;
  int32_t pageCount = 1;
  bool started = false;
  bool keepPanelPosition = true;

  void Start() override;
  void StartBagItemPages();
  void Reset();
  void FreshShow();
  void OnDragonItemFinished(UIDraggablePanel::DragonMode mode);
  void CalculteShowItem();
  void FreshShowJianTouAndLabel();
  void resetPanel();

 private:
  // Size of the first stored list (card, friend, assist), if any is stored.
  std::optional<size_t> StoredCount() const;
};

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "player/UserCardItem.h"

class MainUILogic;

// The card sale screen, window 11 of the main scene: the cards that may be sold (outside the
// team, not protected) in pages, any number of them marked, their count and price, and one sale
// request for all marked cards after a confirmation. Marks live from one showing to the next
// hiding. A failed sale changes nothing here but the marks of cards no longer owned; a press while
// another request is in flight waits its turn in the sender.
// A sale refused because a card is gone or in the team on the server, or one of fewer cards than
// offered (which says what was sold), draws the list again from the server's bag.
class CardSellController : public eng::Script<CardSellController> {
 public:
  using CardPtr = std::shared_ptr<Games::LogicObject::UserCardItem>;

  static constexpr std::string_view kItemPrefabName = "CardSellItem";
  // Row children beside the ones the owned-card list's rows have.
  static constexpr std::string_view PriceChild = "Price";
  static constexpr std::string_view MarkedChild = "Marked";
  static constexpr std::string_view InfoChild = "Info";
  static constexpr std::string_view InfoButtonChild = "InfoButton";
  // The window's children.
  static constexpr std::string_view PanelChild = "Panel";
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view CountLabelChild = "CountLabel";
  static constexpr std::string_view MoneyLabelChild = "MoneyLabel";
  static constexpr std::string_view SellButtonChild = "SellButton";
  static constexpr std::string_view SellButtonSpriteChild = "Sprite";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // Messages the window's buttons send.
  static constexpr std::string_view kShowConfirmBox = "showConfirmBox";
  static constexpr std::string_view kBackToPreviousWindow = "backToPreviousWindow";

  static constexpr std::string_view kStartText = "0";
  static constexpr int32_t kConfirmPopup = 71;
  static constexpr int32_t kRareConfirmPopup = 108;
  static constexpr int32_t kNothingMarkedPopup = 100;
  // The server sold fewer cards than offered: the count and the gold of those it sold.
  static constexpr int32_t kPartialSalePopup = 208;
  static constexpr int32_t kRareStar = 6;
  static constexpr float kItemZ = -1.0f;
  static constexpr float kGridParentX = -5.0f;

  eng::Ref<eng::GameObject> mainRoot;
  eng::Ref<eng::GameObject> itemGrid;
  eng::Ref<UILabel> countLabel;
  eng::Ref<UILabel> moneyLabel;
  eng::Ref<eng::GameObject> sellButton;
  // In marking order.
  std::vector<CardPtr> markedCards;
  std::vector<eng::Ref<eng::GameObject>> itemObjects;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<eng::Transform> ownTransform;

  static void Messages(eng::MessageTable<CardSellController>& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  std::vector<CardPtr> CalculateShowItems();
  static int32_t SellCompareTo(const CardPtr& a, const CardPtr& b);
  void ShowCardItem(CardPtr card);
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  void OnSelectItem(eng::Ref<eng::GameObject> item);
  void ShowCardInfo(eng::Ref<eng::GameObject> infoButton);
  void showConfirmBox();
  void backToPreviousWindow();
  void sellCard(eng::Ref<eng::GameObject> yes);
  void CancelSellCard(eng::Ref<eng::GameObject> no);
  void SendSellCardMessage(eng::Ref<eng::GameObject> yes);
  void sellCardDone(bool ok);
  bool CheckIfChooseItem(const CardPtr& card) const;
  void updateSellNumAndMoney();
  void FreshButton();
  void FreashScroll();
  // Marks of cards no longer owned dropped, the list drawn again from its first page
  // (MainUILogic::kRedrawCardList).
  void RedrawCardList();

 private:
  eng::Ref<MainUILogic> Root() const;
  void SetStartTexts();
  void TellPartialSale();
  // The cards of the sale in flight and their prices when it was sent.
  std::vector<std::pair<int64_t, int32_t>> offered_;
};

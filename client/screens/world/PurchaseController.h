#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UIWidget.h"

class MainUILogic;
class PurchaseInfo;

// The currency purchase, window 36 of the main scene: each time it is shown it first verifies
// the saved orders it may (PurchaseHelper::BeginCheckOrder), one box each, and then lists the
// channel's products (the dearest first, then from the cheapest up) and buys one with a tap.
// Every outcome is a message box whose button shows the window afresh; an order the server
// left undecided waits for the next showing, so the button leads on to the list.
class PurchaseController : public eng::Script<PurchaseController> {
 public:
  static constexpr std::string_view kItemPrefabName = "PurchaseItem";
  // The item's children.
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view DescriptionChild = "Description";
  static constexpr std::string_view PriceChild = "Price";
  static constexpr std::string_view kCurrencySuffix = " yuan";
  // The window's children.
  static constexpr std::string_view BannerChild = "FirstPurchaseBanner";
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view ScrollHintChild = "ScrollHint";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view kReturnToShop = "ReturnToShop";
  static constexpr std::string_view kProcessText = "Processing your purchase...";
  static constexpr float kEndHintAlpha = 0.1f;

  eng::Ref<MainUILogic> mainUILogic;
  eng::Ref<eng::GameObject> firstPurchaseBanner;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UIWidget> scrollHint;
  eng::Ref<eng::GameObject> grid;
  std::vector<eng::Ref<eng::GameObject>> items;
  std::string itemPrefabName = std::string(kItemPrefabName);
  std::vector<std::shared_ptr<PurchaseInfo>> products;

  static void Messages(eng::MessageTable<PurchaseController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void RefreshUI();
  void RequestGoodsList();
  void GetPurchaseDone(bool ok);
  void PurchseItem(eng::Ref<eng::GameObject> clicked);
  void FinishPay(bool ok, const std::string& text);
  // A purchase's outcome as its box tells it: the top bar refreshed, then the text in a message
  // box. Also for a purchase the store completes outside this window.
  static void ShowOutcome(const std::string& text);
  void OnFinishCheckOrder(bool ok, const std::string& text);
  void Refresh(eng::Ref<eng::GameObject> button);
  void ReShowMessage(eng::Ref<eng::GameObject> button);
  void ReturnToShop();
  void OnBindComplete();
  void FreashScroll();
  static int32_t CompareTo(const PurchaseInfo& a, const PurchaseInfo& b);
  // The shown order: by price, lowest first, then the dearest moved to the front.
  static void ShowOrder(std::vector<std::shared_ptr<PurchaseInfo>>& list);

 private:
  eng::Ref<MainUILogic> Root();
  void DestroyItems();

  // The "Processing" box this screen opened for a purchase; leaving the screen closes it only.
  eng::Ref<eng::GameObject> processBox_;
};

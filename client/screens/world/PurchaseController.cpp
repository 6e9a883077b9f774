/*
 * Runs the purchase window as a loop: a showing verifies a saved order or, with none left to take
 * up, requests the goods list, whose answer rebuilds the rows. A tapped row starts a purchase, and
 * the outcome box's button leads back to RefreshUI. PurchaseHelper holds the order and the payment
 * state, while this code hands it callbacks and shows what they report. Each callback holds a Ref
 * and tests it first, so an answer that comes after the window is gone does nothing.
 */
#include "screens/world/PurchaseController.h"

#include <algorithm>

#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "native/DeviceHelper.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIGrid.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PurchaseInfo.h"
#include "player/login/AccountManager.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/PurchaseHelper.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

}  // namespace

void PurchaseController::Messages(eng::MessageTable<PurchaseController>& t) {
  t.On(std::string(kReturnToShop), &PurchaseController::ReturnToShop);
}

void PurchaseController::Start() { Root(); }

void PurchaseController::OnEnable() {
  // Each showing verifies the saved orders once; a box's button then goes on to the list.
  PurchaseHelper::Instance().NewVisit();
  // Has to follow NewVisit, which lets orders taken up in an earlier showing be picked again. The
  // boxes' buttons call RefreshUI alone, so an order is not verified twice in one showing.
  RefreshUI();
}

void PurchaseController::OnDisable() {
  // Only its own box: the one open may be another screen's, or the waiting box of a request
  // still in flight.
  if (processBox_ && BoxManager::getCurrentBox() == processBox_) BoxManager::removeMessage();
  processBox_ = nullptr;
  if (scrollBar) scrollBar->SetValue(0.0f);
  DestroyItems();
}

void PurchaseController::Update() { FreashScroll(); }

void PurchaseController::RefreshUI() {
  // True means one order is being verified and the list waits for its box. With two saved orders
  // the opening verifies the first, that box's button the second, and the next button requests the
  // list. False also comes back while the start's verification runs.
  const bool taken = PurchaseHelper::Instance().BeginCheckOrder(
      [self = eng::Ref<PurchaseController>(this)](bool ok, const std::string& text) {
        if (self) self->OnFinishCheckOrder(ok, text);
      });
  if (!taken) RequestGoodsList();
}

void PurchaseController::RequestGoodsList() {
  auto& sender = card_net::NetworkSender::Instance();
  const auto done = [self = eng::Ref<PurchaseController>(this)](bool ok) {
    if (self) self->GetPurchaseDone(ok);
  };
  switch (DeviceHelper::IAPStyle()) {
    case PurchaseHelper::kAppStore: sender.RequestAppStoreProductList(done); break;
    case PurchaseHelper::kIAppPay: sender.RequestIAppPayProductList(done); break;
    case PurchaseHelper::kPP: sender.RequestPPProductList(done); break;
    // No request goes out here, so GetPurchaseDone is not called and the rows stay as they are.
    default: eng::Debug::LogError("purchase: no payment channel of style " + std::to_string(DeviceHelper::IAPStyle()));
  }
  // A credited purchase sets purchaseDollar to 1, so the banner goes at the next list request.
  if (DeviceHelper::GetChannelID() != DeviceHelper::HideChannelID)
    UiEdits::SetShown(firstPurchaseBanner, Obj_MyselfPlayer::GetMe()->purchaseDollar == 0);
}

void PurchaseController::GetPurchaseDone(bool ok) {
  // Unanswered, the list shows the goods the player model kept.
  if (!ok) eng::Debug::Log("PurchaseController: the goods list was not answered; the kept list is shown");
  DestroyItems();
  // ShowOrder sorts this copy; the player's own list keeps its order for the next answer.
  products = Obj_MyselfPlayer::GetMe()->purchaseInfoList;
  ShowOrder(products);
  for (const auto& product : products) {
    if (!product) continue;
    auto item = ResourceManager::get_Instance()->loadWidget(itemPrefabName);
    // The same prefab serves all rows, so a failed load ends the loop; rows already made are still
    // laid out below.
    if (!item) break;
    item->transform()->SetParent(grid ? grid->transform() : transform(), false);
    item->transform()->SetLocalPosition({0.0f, 0.0f, -1.0f});
    item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The object's name is the row's only link to its product: PurchseItem looks the product up by
    // it.
    item->SetName(product->productId);
    UIEventListener::Get(item)->onClick += eng::Bind(this, &PurchaseController::PurchseItem);
    UiEdits::SetText(item, NameChild, product->goodsName);
    UiEdits::SetText(item, DescriptionChild, product->goodDec);
    UiEdits::SetText(item, PriceChild, std::to_string(product->price) + std::string(kCurrencySuffix));
    items.push_back(item);
  }
  UiEdits::Reposition(grid);
}

void PurchaseController::ShowOrder(std::vector<std::shared_ptr<PurchaseInfo>>& list) {
  // Nulls go first because the comparison dereferences both pointers.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return CompareTo(*a, *b) < 0; });
  // The sort leaves the dearest last, and the rotation brings it to the front without disturbing
  // the rest: prices 6, 30, 98 become 98, 6, 30. Among equal highest prices the one listed last
  // moves.
  if (list.size() > 1) std::rotate(list.begin(), list.end() - 1, list.end());
}

int32_t PurchaseController::CompareTo(const PurchaseInfo& a, const PurchaseInfo& b) {
  return a.price < b.price ? -1 : a.price > b.price ? 1 : 0;
}

void PurchaseController::PurchseItem(eng::Ref<eng::GameObject> clicked) {
  auto& helper = PurchaseHelper::Instance();
  // MakePurchase replaces the stored callback and may replace the order, so a tap during a running
  // purchase must stop here or the first one would lose its answer.
  if (helper.Busy()) {
    BoxManager::showMessageByID(BoxManager::kWaitForAnswerPopup);
    return;
  }
  // Stays null when no product matches; MakePurchase then answers through the callback that
  // nothing was started.
  const PurchaseInfo* product = nullptr;
  for (const auto& p : products)
    if (p && clicked && p->productId == clicked->name()) product = p.get();
  // The box opens before MakePurchase, which may fail at once and put its outcome in the box's
  // place, and which for the App Store remembers the current box to close when the wait runs out.
  BoxManager::showProcessMessage(std::string(kProcessText));
  processBox_ = BoxManager::getCurrentBox();
  helper.MakePurchase(product, [self = eng::Ref<PurchaseController>(this)](bool ok, const std::string& text) {
    if (self) self->FinishPay(ok, text);
  });
}

void PurchaseController::ShowOutcome(const std::string& text) {
  // Takes down the processing box, so the outcome does not open on top of it.
  BoxManager::removeMessage();
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainUILogic::kRefreshTopBar, {}, eng::SendMessageOptions::DontRequireReceiver);
  BoxManager::showMessage(text, "");
}

void PurchaseController::FinishPay(bool, const std::string& text) {
  ShowOutcome(text);
  // The button exists only once the box is shown, so the handler is added after ShowOutcome.
  if (const auto yes = BoxManager::getYesButton())
    UIEventListener::Get(yes)->onClick += eng::Bind(this, &PurchaseController::Refresh);
}

void PurchaseController::OnFinishCheckOrder(bool, const std::string& text) {
  BoxManager::removeMessage();
  BoxManager::showMessage(text, "");
  if (const auto yes = BoxManager::getYesButton())
    UIEventListener::Get(yes)->onClick += eng::Bind(this, &PurchaseController::ReShowMessage);
}

void PurchaseController::Refresh(eng::Ref<eng::GameObject>) { RefreshUI(); }
void PurchaseController::ReShowMessage(eng::Ref<eng::GameObject>) { RefreshUI(); }

void PurchaseController::ReturnToShop() {
  if (auto root = Root()) root->OnShopWindow();
}

void PurchaseController::OnBindComplete() {
  // Without a current account the bind is not reported to the main window.
  if (!AccountManager::get_Instance()->CurAccount()) return;
  if (auto root = Root()) root->OnBindSuccess();
}

void PurchaseController::FreashScroll() {
  if (!scrollBar || !scrollHint) return;
  const float value = scrollBar->value();
  // The hint fades only at the exact ends: 0 or 1 gives alpha 0.1, while 0.99 still gives 1.
  scrollHint->SetAlpha(value == 0.0f || value == 1.0f ? kEndHintAlpha : 1.0f);
}

void PurchaseController::DestroyItems() {
  for (const auto& item : items)
    if (item) eng::Object::Destroy(item);
  items.clear();
}

eng::Ref<MainUILogic> PurchaseController::Root() {
  // Only a successful search is kept; after a failed one the next call searches again, so callers
  // test the result.
  if (mainUILogic) return mainUILogic;
  mainUILogic = MainUILogic::Find("PurchaseController");
  return mainUILogic;
}

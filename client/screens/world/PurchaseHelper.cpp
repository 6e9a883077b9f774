#include "screens/world/PurchaseHelper.h"

#include <charconv>
#include <ctime>

#include "core/BoxManager.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "native/DeviceHelper.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PurchaseInfo.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/IAPHelper.h"
#include "screens/world/IAppPayManager.h"
#include "screens/world/PPHelper.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

int64_t Account() { return Obj_MyselfPlayer::GetMe()->accountID; }

// The goods id of a store product: the Iap row that sells it; -1 when none does.
int32_t GoodsIdOf(const std::string& productId) {
  for (const auto& [id, row] : QvGame::Table::TableManager::GetIap())
    if (std::to_string(row.get_GoodsID()) == productId) return id;
  return -1;
}

}  // namespace

int32_t PurchaseHelper::varifyResultCode = 0;
PurchaseHelper::OnPayFinish PurchaseHelper::payFinish;

PurchaseHelper& PurchaseHelper::Instance() {
  static PurchaseHelper helper;
  // A reset engine starts with no purchase running: a payment the last game left open would
  // otherwise keep Busy true and every later tap would be ignored.
  static const bool hooked = [] {
    eng::OnReset([] {
      helper = PurchaseHelper();
      payFinish = nullptr;
      varifyResultCode = 0;
    });
    return true;
  }();
  (void)hooked;
  return helper;
}

std::optional<GlobalSave::SOrder> PurchaseHelper::SavedOrder() {
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore: return GlobalSave::GetAppStoreOrder();
    case kIAppPay: return GlobalSave::GetIAppPayOrder();
    case kPP: return GlobalSave::GetPPPayOrder();
    default: return std::nullopt;
  }
}

std::optional<GlobalSave::SOrder> PurchaseHelper::CheckOrder() const {
  auto saved = SavedOrder();
  if (saved && saved->payer != Account()) return std::nullopt;
  return saved;
}

void PurchaseHelper::MakePurchase(const PurchaseInfo* product, OnPayFinish callback) {
  payFinish = std::move(callback);
  if (!product) return FinishPay(false, PurchaseTip::NotStarted);
  // Any saved order, whoever paid it, blocks a new one: the slot holds one order per channel.
  if (SavedOrder()) return FinishPay(false, std::string(kEarlierOrderText));
  order = GlobalSave::SOrder();
  order.productId = product->productId;
  order.goodsId = product->goodsId;
  order.price = product->price;
  order.goodsName = product->goodsName;
  order.userId = Obj_MyselfPlayer::GetMe()->uid;
  order.zoneId = 0;
  order.payer = Account();
  varifyResultCode = kStarted;
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore:
      waitTimer = kWaitSeconds;
      waitBox = BoxManager::getCurrentBox();
      IAPHelper::Buy(order.productId, [](bool ok) { Instance().AppStorePayResult(ok); });
      return;
    case kIAppPay: {
      int32_t wares = 0;
      const auto* end = order.productId.data() + order.productId.size();
      const auto [ptr, ec] = std::from_chars(order.productId.data(), end, wares);
      if (order.productId.empty() || ec != std::errc() || ptr != end) return FinishPay(false, PurchaseTip::NotStarted);
      order.orderId = GenerateOrderString(order.goodsId);
      // Saved as started before paying: a crash while the service holds the money keeps it.
      SaveOrder();
      IAppPayManager::Ensure();
      IAppPayManager::callback = [](const std::string& text) { Instance().IAppPayResult(text); };
      if (!DeviceHelper::IAppPayBuy(order.orderId, wares)) {
        IAppPayManager::Ensure();
        IAppPayManager::callback = nullptr;
        RemoveSaveOrder(order.orderId);
        FinishPay(false, PurchaseTip::PayFailed);
      }
      return;
    }
    case kPP:
      order.orderId = GenerateOrderString(order.goodsId);
      SaveOrder();
      PPHelper::Ensure();
      PPHelper::callback = [](const std::string& text) { Instance().PPPayResult(text); };
      if (!DeviceHelper::PPBuy(order.price, order.orderId, order.goodsName, order.userId, order.zoneId)) {
        PPHelper::callback = nullptr;
        RemoveSaveOrder(order.orderId);
        return FinishPay(false, PurchaseTip::PayFailed);
      }
      BoxManager::removeMessage();
      return;
    default: return FinishPay(false, PurchaseTip::NotStarted);
  }
}

void PurchaseHelper::SaveOrder() const {
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore:
      GlobalSave::SetAppStoreOrder(order.orderId, order.goodsId, order.productId, order.receipt, order.payer);
      break;
    case kIAppPay: GlobalSave::SetIAppPayOrder(order.orderId, order.goodsId, order.productId, order.payer); break;
    case kPP:
      GlobalSave::SetPPPayOrder(order.goodsId, order.productId, order.orderId, order.price, order.userId, order.zoneId,
                                order.payer);
      break;
    default: break;
  }
}

bool PurchaseHelper::BeginCheckOrder(OnPayFinish callback) {
  auto saved = CheckOrder();
  if (!saved) return false;
  // The payer has not decided on the channel's open payment yet: checked now, it would be found
  // unpaid and dropped, and a payment made after that would be lost.
  if ((IAppPayManager::callback || PPHelper::callback) && saved->orderId == order.orderId) return false;
  order = *saved;
  payFinish = std::move(callback);
  BeginVarify();
  return true;
}

void PurchaseHelper::RemoveSaveOrder(const std::string& orderId) {
  const auto saved = SavedOrder();
  if (!saved || saved->orderId != orderId || saved->payer != Account()) return;
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore: GlobalSave::CleanAppStoreOrder(); break;
    case kIAppPay: GlobalSave::CleanIAppPayOrder(); break;
    case kPP: GlobalSave::CleanPPPayOrder(); break;
    default: return;
  }
  // Gone for good only once it is on disk: a crash before must not credit it twice. Then the
  // store may forget the transaction.
  (void)eng::PlayerPrefs::Save();
  if (DeviceHelper::IAPStyle() == kAppStore) IAPHelper::FinishPendingTrans(orderId);
}

void PurchaseHelper::AppStorePayResult(bool ok) {
  waitTimer = 0.0f;
  if (!ok) return FinishPay(false, PurchaseTip::PayFailed);
  order.receipt = IAPHelper::product.receipt;
  order.productId = IAPHelper::product.productId;
  order.orderId = IAPHelper::product.transactionId;
  SaveOrder();
  BeginVarify();
}

void PurchaseHelper::Redeliver(const std::string& productId, const std::string& transactionId,
                               const std::string& receipt) {
  if (DeviceHelper::IAPStyle() != kAppStore || Busy()) return;
  const auto saved = SavedOrder();
  if (saved && saved->orderId != transactionId) return;
  order = saved.value_or(GlobalSave::SOrder());
  order.orderId = transactionId;
  order.productId = productId;
  order.receipt = receipt;
  order.payer = Account();
  if (!saved) order.goodsId = GoodsIdOf(productId);
  SaveOrder();
  BeginVarify();
}

void PurchaseHelper::IAppPayResult(const std::string& text) {
  if (text == kPaySuccess) return BeginVarify();
  // Only a refusal or a failure says nothing was paid; after any other answer the money may
  // have gone, so the saved order waits for the next opening's verification.
  if (text != kPayRefusedFirst && text != kPayRefusedSecond && text != kPayFailure)
    return FinishPay(false, PurchaseTip::Undecided);
  RemoveSaveOrder(order.orderId);
  if (text == kPayRefusedFirst) return FinishPay(false, PurchaseTip::FirstRefusal);
  if (text == kPayRefusedSecond) return FinishPay(false, PurchaseTip::SecondRefusal);
  FinishPay(false, PurchaseTip::PayFailed);
}

void PurchaseHelper::PPPayResult(const std::string& text) {
  if (text == kPaySuccess) return BeginVarify();
  RemoveSaveOrder(order.orderId);
  FinishPay(false, PurchaseTip::PayFailed);
}

void PurchaseHelper::BeginVarify() {
  retriesLeft = retryLimit;
  DoVarify();
}

void PurchaseHelper::DoVarify() {
  retryDelay = 0.0f;
  auto& sender = card_net::NetworkSender::Instance();
  const auto done = [](bool answered) { Instance().VarifyResult(answered); };
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore:
      return sender.VarifyAppstoreOrder(done, order.goodsId, order.productId, order.receipt, order.orderId);
    case kIAppPay: return sender.VarifyIAppPayOrder(done, order.goodsId, order.productId, order.orderId);
    case kPP:
      return sender.VarifyPPPayOrder(done, order.goodsId, order.productId, order.orderId, order.price, order.userId,
                                     order.zoneId);
    default: return FinishPay(false, PurchaseTip::Unknown);
  }
}

void PurchaseHelper::VarifyResult(bool answered) {
  if (!answered) return FinishPay(false, PurchaseTip::Unknown);
  const int32_t c = varifyResultCode;
  if (c == kVerified) {
    RemoveSaveOrder(order.orderId);
    FinishPay(true, PurchaseTip::Verified);
    auto* me = Obj_MyselfPlayer::GetMe();
    if (me->purchaseDollar == 0) {
      DeviceHelper::SendTrackPurchase();
      me->purchaseDollar = 1;
    }
    return;
  }
  if (retriesLeft > 0) {
    retriesLeft -= 1;
    retryDelay = static_cast<float>(retryLimit - retriesLeft);
    return;
  }
  switch (c) {
    case kNotVerified: RemoveSaveOrder(order.orderId); return FinishPay(false, PurchaseTip::NotVerified);
    case -1: RemoveSaveOrder(order.orderId); return FinishPay(false, PurchaseTip::Unknown);
    case -3: RemoveSaveOrder(order.orderId); return FinishPay(false, PurchaseTip::OtherPayer);
    case -4: RemoveSaveOrder(order.orderId); return FinishPay(false, PurchaseTip::Rejected);
    case kPending: return FinishPay(false, PurchaseTip::Pending);
    default: return FinishPay(false, PurchaseTip::Undecided);
  }
}

void PurchaseHelper::Update(float deltaTime) {
  if (retryDelay > 0.0f) {
    retryDelay -= deltaTime;
    if (retryDelay <= 0.0f) DoVarify();
  }
  if (waitTimer > 0.0f) {
    waitTimer -= deltaTime;
    // Closes only the waiting box it opened for; a later box stays.
    if (waitTimer <= 0.0f && BoxManager::getCurrentBox() == waitBox) BoxManager::removeMessage();
  }
}

void PurchaseHelper::FinishPay(bool ok, PurchaseTip tip) { FinishPay(ok, GetDicTip(tip)); }

void PurchaseHelper::FinishPay(bool ok, const std::string& text) {
  if (!payFinish) return;
  auto callback = std::move(payFinish);
  payFinish = nullptr;
  callback(ok, text);
}

std::string PurchaseHelper::GenerateOrderString(int32_t goodsId) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  return std::to_string(Account()) + std::to_string(goodsId) + stamp;
}

std::string PurchaseHelper::GetDicTip(PurchaseTip tip) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(static_cast<int32_t>(tip));
  if (!row) {
    eng::Debug::LogError("purchase: no Popup row " + std::to_string(static_cast<int32_t>(tip)));
    return {};
  }
  return row->get_Content();
}

bool PurchaseHelper::Busy() const {
  if (!payFinish) return false;
  return waitTimer > 0.0f || retryDelay > 0.0f || card_net::NetworkSender::Instance().busy ||
         IAppPayManager::callback || PPHelper::callback;
}

void PurchaseHelper::Forget() {
  payFinish = nullptr;
  retryDelay = 0.0f;
  retriesLeft = 0;
  waitTimer = 0.0f;
  waitBox = nullptr;
  IAPHelper::Forget();
  IAppPayManager::callback = nullptr;
  PPHelper::callback = nullptr;
}

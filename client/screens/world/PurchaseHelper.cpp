#include "screens/world/PurchaseHelper.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "base/DeviceKey.h"
#include "core/roots/BoxManager.h"
#include "engine/Clock.h"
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

// A call into a channel or the network; false, logged, when it answered false or threw, so that
// nothing it was to start stays marked as running.
template <class Call>
bool Calls(const std::string& what, Call&& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    eng::Debug::LogError("purchase: " + what + " failed: " + e.what() + "; the purchase ends");
    return false;
  }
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

std::vector<GlobalSave::SOrder> PurchaseHelper::SavedOrders() {
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore: return GlobalSave::GetAppStoreOrders();
    case kIAppPay: return GlobalSave::GetIAppPayOrders();
    case kPP: return GlobalSave::GetPPPayOrders();
    default: return {};
  }
}

std::optional<GlobalSave::SOrder> PurchaseHelper::CheckOrder() const {
  for (auto& saved : SavedOrders())
    if (saved.payer == Account()) return saved;
  return std::nullopt;
}

void PurchaseHelper::MakePurchase(const PurchaseInfo* product, OnPayFinish callback) {
  payFinish = std::move(callback);
  if (!product) return FinishPay(false, PurchaseTip::NotStarted);
  // One undecided order per payer: a second payment would wait behind the first.
  if (CheckOrder()) return FinishPay(false, std::string(kEarlierOrderText));
  // Paid now, the order could not be saved: nothing may be paid until one of them is decided.
  if (SavedOrders().size() >= static_cast<size_t>(GlobalSave::kOrderSlots))
    return FinishPay(false, PurchaseTip::OthersPending);
  resumed_ = false;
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
      // The store names the order only once it has taken the money; a store that cannot be
      // written now could not keep the paid order then.
      if (!eng::PlayerPrefs::Save()) {
        eng::Debug::LogError("purchase: " + eng::PlayerPrefs::FilePath() +
                             " cannot be written, so nothing is bought. Make room in the data folder, then buy again");
        return FinishPay(false, PurchaseTip::PayFailed);
      }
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
      takenUp_.insert(order.orderId);
      // Saved as started before paying: a crash while the service holds the money keeps it.
      if (!SaveOrder()) return FinishPay(false, PurchaseTip::PayFailed);
      IAppPayManager::Ensure();
      IAppPayManager::callback = [](const std::string& text) { Instance().IAppPayResult(text); };
      if (!Calls("the payment service", [&] { return DeviceHelper::IAppPayBuy(order.orderId, wares); })) {
        IAppPayManager::callback = nullptr;
        RemoveSaveOrder(order.orderId);
        FinishPay(false, PurchaseTip::PayFailed);
      }
      return;
    }
    case kPP:
      order.orderId = GenerateOrderString(order.goodsId);
      takenUp_.insert(order.orderId);
      if (!SaveOrder()) return FinishPay(false, PurchaseTip::PayFailed);
      PPHelper::Ensure();
      PPHelper::callback = [](const std::string& text) { Instance().PPPayResult(text); };
      if (!Calls("the PP store", [&] {
            return DeviceHelper::PPBuy(order.price, order.orderId, order.goodsName, order.userId, order.zoneId);
          })) {
        PPHelper::callback = nullptr;
        RemoveSaveOrder(order.orderId);
        return FinishPay(false, PurchaseTip::PayFailed);
      }
      BoxManager::removeMessage();
      return;
    default: return FinishPay(false, PurchaseTip::NotStarted);
  }
}

bool PurchaseHelper::SaveOrder() const {
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore:
      return GlobalSave::SetAppStoreOrder(order.orderId, order.goodsId, order.productId, order.receipt, order.payer);
    case kIAppPay: return GlobalSave::SetIAppPayOrder(order.orderId, order.goodsId, order.productId, order.payer);
    case kPP:
      return GlobalSave::SetPPPayOrder(order.goodsId, order.productId, order.orderId, order.price, order.userId,
                                       order.zoneId, order.payer);
    default: return false;
  }
}

void PurchaseHelper::NewVisit() { takenUp_.clear(); }

std::optional<GlobalSave::SOrder> PurchaseHelper::NextToVerify() const {
  // The payer has not decided on the channel's open payment yet: checked now, it would be found
  // unpaid and dropped, and a payment made after that would be lost.
  const bool paymentOpen = IAppPayManager::callback || PPHelper::callback;
  std::optional<GlobalSave::SOrder> next;
  for (auto& saved : SavedOrders()) {
    if (saved.payer != Account() && saved.payer != GlobalSave::kUnknownPayer) continue;
    if (takenUp_.count(saved.orderId) || (paymentOpen && saved.orderId == order.orderId)) continue;
    // The order in progress first: its verification goes on under the new callback.
    if (saved.orderId == order.orderId) return saved;
    if (!next) next = std::move(saved);
  }
  return next;
}

bool PurchaseHelper::BeginCheckOrder(OnPayFinish callback) {
  auto next = NextToVerify();
  if (!next) return false;
  // Not this run's purchase: an earlier run left it, and the player is told what became of it.
  resumed_ = next->orderId != order.orderId;
  order = std::move(*next);
  payFinish = std::move(callback);
  BeginVarify();
  return true;
}

void PurchaseHelper::RemoveSaveOrder(const std::string& orderId) {
  bool held = false;
  switch (DeviceHelper::IAPStyle()) {
    case kAppStore: held = GlobalSave::CleanAppStoreOrder(orderId); break;
    case kIAppPay: held = GlobalSave::CleanIAppPayOrder(orderId); break;
    case kPP: held = GlobalSave::CleanPPPayOrder(orderId); break;
    default: return;
  }
  // Gone for good only once it is on disk; until then it is verified again (the server credits
  // a payment once), and the store keeps its transaction.
  if (held && !eng::PlayerPrefs::Save()) {
    eng::Debug::LogError("purchase: the decided order " + orderId + " could not be removed from " +
                         eng::PlayerPrefs::FilePath() +
                         "; the next save removes it, and until then it is verified again without a second credit");
    return;
  }
  if (DeviceHelper::IAPStyle() == kAppStore) IAPHelper::FinishPendingTrans(orderId);
}

void PurchaseHelper::AppStorePayResult(bool ok) {
  waitTimer = 0.0f;
  if (!ok) return FinishPay(false, PurchaseTip::PayFailed);
  order.receipt = IAPHelper::product.receipt;
  order.productId = IAPHelper::product.productId;
  order.orderId = IAPHelper::product.transactionId;
  // Not on disk, the order is still the store's unfinished transaction, taken up at the next
  // start; the verification goes on.
  static_cast<void>(SaveOrder());
  BeginVarify();
}

void PurchaseHelper::Redeliver(const std::string& productId, const std::string& transactionId,
                               const std::string& receipt, OnPayFinish callback) {
  if (DeviceHelper::IAPStyle() != kAppStore || Busy()) return;
  const auto saved = CheckOrder();
  if (saved && saved->orderId != transactionId) return;
  // Told as the purchase it is, whose payment the store completed.
  payFinish = std::move(callback);
  resumed_ = false;
  order = saved.value_or(GlobalSave::SOrder());
  order.orderId = transactionId;
  order.productId = productId;
  order.receipt = receipt;
  order.payer = Account();
  if (!saved) order.goodsId = GoodsIdOf(productId);
  // The store keeps the transaction until it is decided: an order not saved now comes back.
  static_cast<void>(SaveOrder());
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
  // As on the second service: a damaged or unknown text may follow a payment, so its order
  // waits for the next opening's verification.
  if (text != kPayRefusedFirst && text != kPayRefusedSecond && text != kPayFailure)
    return FinishPay(false, PurchaseTip::Undecided);
  RemoveSaveOrder(order.orderId);
  FinishPay(false, PurchaseTip::PayFailed);
}

void PurchaseHelper::BeginVarify() {
  retriesLeft = retryLimit;
  takenUp_.insert(order.orderId);
  DoVarify();
}

void PurchaseHelper::DoVarify() {
  retryDelay = 0.0f;
  auto& sender = card_net::NetworkSender::Instance();
  // Sent now it would be dropped; Update sends it once the sender is free.
  verifyDue_ = sender.busy;
  if (verifyDue_) return;
  const auto done = [](bool answered) { Instance().VarifyResult(answered); };
  const int32_t style = DeviceHelper::IAPStyle();
  if (style != kAppStore && style != kIAppPay && style != kPP) return FinishPay(false, PurchaseTip::Unknown);
  const bool sent = Calls("the verification request", [&] {
    if (style == kAppStore)
      sender.VarifyAppstoreOrder(done, order.goodsId, order.productId, order.receipt, order.orderId);
    else if (style == kIAppPay)
      sender.VarifyIAppPayOrder(done, order.goodsId, order.productId, order.orderId);
    else
      sender.VarifyPPPayOrder(done, order.goodsId, order.productId, order.orderId, order.price, order.userId,
                              order.zoneId);
    return true;
  });
  // The order stays saved for the next opening.
  if (!sent) FinishPay(false, PurchaseTip::Undecided);
}

void PurchaseHelper::VarifyResult(bool answered) {
  verifyDue_ = false;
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
  // Only a credit (to this payer or, -3, to the account that paid) or the server's word that it
  // never saw the order paid decides it; after any other answer the order stays saved and the
  // store keeps its transaction, to be verified again at the next opening.
  switch (c) {
    case kUnknownOrder:
      RemoveSaveOrder(order.orderId);
      return FinishPay(false, resumed_ ? PurchaseTip::ResumedUnpaid : PurchaseTip::Unknown);
    case kOtherPayer: RemoveSaveOrder(order.orderId); return FinishPay(false, PurchaseTip::OtherPayer);
    case kNotVerified: return FinishPay(false, PurchaseTip::NotVerified);
    case kRejected: return FinishPay(false, PurchaseTip::Rejected);
    case kPending: return FinishPay(false, PurchaseTip::Pending);
    default: return FinishPay(false, PurchaseTip::Undecided);
  }
}

void PurchaseHelper::Update(float deltaTime) {
  if (retryDelay > 0.0f) {
    retryDelay -= deltaTime;
    if (retryDelay <= 0.0f) DoVarify();
  } else if (verifyDue_ && !card_net::NetworkSender::Instance().busy) {
    DoVarify();
  }
  if (waitTimer > 0.0f) {
    waitTimer -= deltaTime;
    // Closes only the waiting box it opened for; a later box stays.
    if (waitTimer <= 0.0f && BoxManager::getCurrentBox() == waitBox) BoxManager::removeMessage();
  }
}

void PurchaseHelper::FinishPay(bool ok, PurchaseTip tip) {
  resumed_ = false;
  FinishPay(ok, GetDicTip(tip));
}

void PurchaseHelper::FinishPay(bool ok, const std::string& text) {
  if (!payFinish) return;
  auto callback = std::move(payFinish);
  payFinish = nullptr;
  callback(ok, text);
}

std::string PurchaseHelper::GenerateOrderString(int32_t goodsId) {
  const auto now = eng::Clock::Now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char tail[16];
  std::snprintf(tail, sizeof tail, "%03d%04d", static_cast<int>(millis < 0 ? millis + 1000 : millis),
                static_cast<int>(GlobalSave::TakeOrderSerial()));
  // Unique even when the saved serial was lost and the clock repeats itself.
  std::string random = base::DeviceKey::RandomHex(kOrderRandomBytes);
  if (random.empty()) eng::Debug::LogError("purchase: no random bytes for the order id; it relies on the clock alone");
  return std::to_string(Account()) + std::to_string(goodsId) + stamp + tail + random;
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
  return waitTimer > 0.0f || retryDelay > 0.0f || verifyDue_ || card_net::NetworkSender::Instance().busy ||
         IAppPayManager::callback || PPHelper::callback;
}

void PurchaseHelper::Forget() {
  payFinish = nullptr;
  resumed_ = false;
  retryDelay = 0.0f;
  retriesLeft = 0;
  verifyDue_ = false;
  waitTimer = 0.0f;
  waitBox = nullptr;
  IAPHelper::Forget();
  IAppPayManager::callback = nullptr;
  PPHelper::callback = nullptr;
}

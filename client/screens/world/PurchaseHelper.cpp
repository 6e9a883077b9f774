#include "screens/world/PurchaseHelper.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "base/DeviceKey.h"
#include "core/TextConvert.h"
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
  return GlobalSave::GetOrders(DeviceHelper::IAPStyle());
}

void PurchaseHelper::ApplyVerification(const VerificationReply& reply) {
  const std::string& asked = Instance().order.orderId;
  if (!reply.orderId || *reply.orderId != asked) {
    eng::Debug::LogError("purchase: a verification reply for " +
                         (reply.orderId ? "order " + *reply.orderId : std::string("no order")) + " came while order " +
                         (asked.empty() ? std::string("none") : asked) +
                         " was verified; it is not applied, and the order is kept for its own answer");
    varifyResultCode = kOtherOrder;
    return;
  }
  // A reply without its result decides nothing: the order is kept, never taken as verified.
  varifyResultCode = reply.result.value_or(kNoResult);
  if (reply.result && reply.playerDollar) Obj_MyselfPlayer::GetMe()->dollar = *reply.playerDollar;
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
  order.style = DeviceHelper::IAPStyle();
  varifyResultCode = kStarted;
  switch (order.style) {
    case kAppStore:
      // The store names the order only once it has taken the money; a store that cannot be
      // written now could not keep the paid order then.
      if (!eng::PlayerPrefs::Save()) {
        eng::Debug::LogError("purchase: " + eng::PlayerPrefs::FilePath() +
                             " cannot be written, so nothing is bought. Make room in the data folder, then buy again");
        return FinishPay(false, PurchaseTip::StorageFull);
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
      if (!SaveOrder()) return FinishPay(false, PurchaseTip::StorageFull);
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
      if (!SaveOrder()) return FinishPay(false, PurchaseTip::StorageFull);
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
  switch (order.style) {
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
  for (auto& saved : GlobalSave::GetAllOrders()) {
    if (saved.payer != Account() && saved.payer != GlobalSave::kUnknownPayer) continue;
    if (takenUp_.count(saved.orderId) || (paymentOpen && saved.orderId == order.orderId)) continue;
    // The order in progress first: its verification goes on under the new callback.
    if (saved.orderId == order.orderId) return saved;
    if (!next) next = std::move(saved);
  }
  return next;
}

bool PurchaseHelper::BeginCheckOrder(OnPayFinish callback) {
  // The start's verification has them all in hand; its box tells what it found.
  if (start_) return false;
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
  const int32_t style = orderId == order.orderId && order.style != 0 ? order.style : DeviceHelper::IAPStyle();
  switch (style) {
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
  if (style == kAppStore) IAPHelper::FinishPendingTrans(orderId);
}

void PurchaseHelper::RemoveDecided() { RemoveSaveOrder(order.orderId); }

void PurchaseHelper::AppStorePayResult(bool ok) {
  waitTimer = 0.0f;
  if (!ok && IAPHelper::failType == IAPHelper::FailType::NotKept) return FinishPay(false, PurchaseTip::StorageFull);
  if (!ok && IAPHelper::failType != IAPHelper::FailType::Unanswered) return FinishPay(false, PurchaseTip::PayFailed);
  order.receipt = IAPHelper::product.receipt;
  order.productId = IAPHelper::product.productId;
  order.orderId = IAPHelper::product.transactionId;
  // Not on disk, the order is still the store's unfinished transaction, taken up at the next
  // start.
  static_cast<void>(SaveOrder());
  if (ok) return BeginVarify();
  // The store kept the transaction without knowing whether it was paid: so is the order, for
  // the next opening and the next start to verify.
  takenUp_.insert(order.orderId);
  FinishPay(false, PurchaseTip::Undecided);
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
  // Sent now it would wait behind the request in flight; Update sends it once the sender is
  // free. The start's verifications also let a request the player made meanwhile go first.
  verifyDue_ = sender.busy || (start_ && sender.waitingCount() > 0);
  if (verifyDue_) return;
  const auto done = [](bool answered) { Instance().VarifyResult(answered); };
  // Through the channel that took the payment, whichever the build pays through now.
  const int32_t style = order.style;
  if (style != kAppStore && style != kIAppPay && style != kPP) {
    eng::Debug::LogError("purchase: order " + order.orderId + " names no payment channel (" + std::to_string(style) +
                         "); it cannot be verified");
    if (start_) {
      ++start_->undecided;
      return NextAtStart();
    }
    return FinishPay(false, PurchaseTip::Unknown);
  }
  awaiting_ = true;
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
  if (sent) return;
  awaiting_ = false;
  // The order stays saved for the next opening.
  if (start_) return EndStart();
  FinishPay(false, PurchaseTip::Undecided);
}

void PurchaseHelper::Credited() {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (me->purchaseDollar != 0) return;
  DeviceHelper::SendTrackPurchase();
  me->purchaseDollar = 1;
}

void PurchaseHelper::VarifyResult(bool answered) {
  // A verification already given up on (the start's, whose request ended unanswered).
  if (!awaiting_) return;
  awaiting_ = false;
  verifyDue_ = false;
  const int32_t c = varifyResultCode;
  if (start_) {
    // One answer each: an order an earlier run left reached the server long since, if at all.
    if (!answered) return EndStart();
    if (c == kVerified || c == kUnknownOrder || c == kOtherPayer) RemoveDecided();
    if (c == kVerified) {
      ++start_->credited;
      Credited();
    } else if (c == kUnknownOrder) {
      ++start_->unpaid;
    } else if (c == kOtherPayer) {
      ++start_->otherPayer;
    } else {
      ++start_->undecided;
    }
    return NextAtStart();
  }
  if (!answered) return FinishPay(false, PurchaseTip::Unknown);
  if (c == kVerified) {
    RemoveDecided();
    FinishPay(true, PurchaseTip::Verified);
    Credited();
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
      RemoveDecided();
      return FinishPay(false, resumed_ ? PurchaseTip::ResumedUnpaid : PurchaseTip::Unknown);
    case kOtherPayer: RemoveDecided(); return FinishPay(false, PurchaseTip::OtherPayer);
    case kNotVerified: return FinishPay(false, PurchaseTip::NotVerified);
    case kRejected: return FinishPay(false, PurchaseTip::Rejected);
    case kPending: return FinishPay(false, PurchaseTip::Pending);
    default: return FinishPay(false, PurchaseTip::Undecided);
  }
}

void PurchaseHelper::VerifyAtStart(std::vector<GlobalSave::SOrder> left, OnPayFinish callback) {
  const int64_t me = Account();
  if (me == 0 || startedFor_ == me || start_ || Busy()) return;
  startedFor_ = me;
  StartRun run;
  run.told = std::move(callback);
  for (auto& saved : GlobalSave::GetAllOrders())
    if (saved.payer == me || saved.payer == GlobalSave::kUnknownPayer) run.queue.push_back(std::move(saved));
  // A transaction whose order is saved is verified as that order.
  const size_t saved = run.queue.size();
  for (auto& t : left) {
    const auto same = [&](const GlobalSave::SOrder& o) { return o.style == t.style && o.orderId == t.orderId; };
    if (std::any_of(run.queue.begin(), run.queue.begin() + static_cast<std::ptrdiff_t>(saved), same)) continue;
    if (t.goodsId < 0) t.goodsId = GoodsIdOf(t.productId);
    run.queue.push_back(std::move(t));
  }
  if (run.queue.empty()) return;
  eng::Debug::Log("purchase: verifying the " + std::to_string(run.queue.size()) + " undecided orders of account " +
                  std::to_string(me) + " left by earlier runs");
  start_ = std::move(run);
  NextAtStart();
}

void PurchaseHelper::NextAtStart() {
  if (start_->next >= start_->queue.size()) return EndStart();
  order = start_->queue[start_->next++];
  resumed_ = true;
  retriesLeft = 0;
  takenUp_.insert(order.orderId);
  DoVarify();
}

void PurchaseHelper::EndStart() {
  StartRun run = std::move(*start_);
  start_.reset();
  resumed_ = false;
  // The orders not reached stay saved, or unfinished in the store, for the next start.
  const int32_t unreached = static_cast<int32_t>(run.queue.size() - run.next);
  eng::Debug::Log("purchase: the start's verification found " + std::to_string(run.credited) + " credited, " +
                  std::to_string(run.unpaid) + " never paid, " + std::to_string(run.otherPayer) +
                  " paid by other accounts, " + std::to_string(run.undecided) + " undecided and left " +
                  std::to_string(unreached) + " unasked");
  std::vector<std::string> told;
  if (run.credited > 0) told.push_back(GetDicTip(PurchaseTip::Verified));
  if (run.unpaid == 1) told.push_back(GetDicTip(PurchaseTip::ResumedUnpaid));
  if (run.unpaid > 1)
    told.push_back(TextConvert::Format(GetDicTip(PurchaseTip::UnpaidLeftovers),
                                       std::vector<std::string>{std::to_string(run.unpaid)}));
  if (run.otherPayer > 0) told.push_back(GetDicTip(PurchaseTip::OtherPayer));
  if (run.undecided > 0 || unreached > 0) told.push_back(GetDicTip(PurchaseTip::Undecided));
  std::string text;
  for (const auto& line : told) text += (text.empty() ? "" : "\n") + line;
  if (run.told) run.told(run.credited > 0, text);
}

void PurchaseHelper::Update(float deltaTime) {
  if (retryDelay > 0.0f) {
    retryDelay -= deltaTime;
    if (retryDelay <= 0.0f) DoVarify();
  } else if (verifyDue_ && !card_net::NetworkSender::Instance().busy) {
    DoVarify();
  } else if (start_ && awaiting_ && !card_net::NetworkSender::Instance().busy) {
    // The request ended without its answer (no reply, or one the network layer gave up on):
    // the start's verification stops, its orders kept.
    eng::Debug::LogWarning("purchase: the verification of order " + order.orderId +
                           " went unanswered; the start's verification stops and its orders are kept");
    VarifyResult(false);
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
  if (start_) return true;
  if (!payFinish) return false;
  return waitTimer > 0.0f || retryDelay > 0.0f || verifyDue_ || card_net::NetworkSender::Instance().busy ||
         IAppPayManager::callback || PPHelper::callback;
}

void PurchaseHelper::Forget() {
  payFinish = nullptr;
  resumed_ = false;
  awaiting_ = false;
  start_.reset();
  startedFor_ = 0;
  retryDelay = 0.0f;
  retriesLeft = 0;
  verifyDue_ = false;
  waitTimer = 0.0f;
  waitBox = nullptr;
  IAPHelper::Forget();
  IAppPayManager::callback = nullptr;
  PPHelper::callback = nullptr;
}

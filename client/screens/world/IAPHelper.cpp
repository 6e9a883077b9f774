/*
 * Runs one App Store purchase at a time as a chain of callbacks. Buy keeps the product id and the
 * finish handler in static fields and asks for the product list; OnProductList then starts the
 * payment, and one of the transaction events ends it. Success goes through OnTransactionCompleted
 * and the failures through BuyFail; both empty the waiting state before calling the handler. Start
 * connects these events to the phone's kit and passes on the payer's unfinished transactions for
 * checking.
 */
#include "screens/world/IAPHelper.h"

#include <algorithm>
#include <exception>

#include "core/GlobalSave.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "ios/PurchaseKit.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PurchaseHelper.h"

IAPHelper::Store IAPHelper::store;
IAPHelper::Product IAPHelper::product;
IAPHelper::FailType IAPHelper::failType = IAPHelper::FailType::PurchaseFailed;
bool IAPHelper::usesKit_ = false;
IAPHelper::DelFinish IAPHelper::finish_;
std::string IAPHelper::wanted_;

// A reset engine starts with no store installed and no purchase waiting: an adapter a test or
// the last game installed would otherwise be kept by the next Start.
const bool IAPHelper::resetHooked_ = [] {
  eng::OnReset([] {
    store = {};
    product = {};
    failType = FailType::PurchaseFailed;
    usesKit_ = false;
    finish_ = nullptr;
    wanted_.clear();
  });
  return true;
}();

void IAPHelper::Buy(const std::string& productId, DelFinish finish) {
  // Handler and product id are stored before the store is called, so an answer that arrives during
  // the call already finds them.
  finish_ = std::move(finish);
  wanted_ = productId;
  try {
    // Calling an empty std::function throws, so each adapter call is tested first.
    // finishTransaction is not needed to begin a purchase, and FinishPendingTrans tests it for
    // itself.
    if (!store.canMakePayments || !store.canMakePayments() || !store.requestProductData || !store.purchase)
      return BuyFail(FailType::NotAllowed, "payments are not allowed on this device");
    store.requestProductData(productId);
  } catch (const std::exception& e) {
    // A purchase the store could not take in hand ends here, not waiting for an answer.
    BuyFail(FailType::ProductListFailed, e.what());
  }
}

void IAPHelper::OnProductList(const std::vector<std::string>& productIds) {
  // No purchase is waiting, for example after Forget, so a late product list must not start a
  // payment.
  if (wanted_.empty()) return;
  if (std::find(productIds.begin(), productIds.end(), wanted_) == productIds.end())
    return BuyFail(FailType::ProductMissing, "the store does not sell " + wanted_);
  try {
    // The account id travels with the payment; Start compares it later to tell whose unfinished
    // transaction it is.
    store.purchase(wanted_, Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID);
  } catch (const std::exception& e) {
    BuyFail(FailType::PurchaseFailed, e.what());
  }
}

void IAPHelper::OnProductListFailed(const std::string& text) { BuyFail(FailType::ProductListFailed, text); }

void IAPHelper::OnTransactionCompleted(const Product& transaction) {
  // Stored before the handler runs, so the handler can read the receipt and transaction id from
  // product.
  product = transaction;
  wanted_.clear();
  // Moved out and cleared before the call, so a handler that starts another Buy does not have its
  // new handler wiped afterwards.
  auto finish = std::move(finish_);
  finish_ = nullptr;
  if (finish) finish(true);
}

void IAPHelper::OnTransactionFailed(const std::string& text) { BuyFail(FailType::PurchaseFailed, text); }
void IAPHelper::OnTransactionCancelled(const std::string& text) { BuyFail(FailType::Cancelled, text); }
void IAPHelper::OnTransactionNotKept(const std::string& text) { BuyFail(FailType::NotKept, text); }

void IAPHelper::OnTransactionUnanswered(const Product& transaction) {
  // Kept although the purchase counts as not completed, so the finish(false) handler can still
  // find the transaction that may be paid.
  product = transaction;
  BuyFail(FailType::Unanswered, "the payment of transaction " + transaction.transactionId + " is not known yet");
}

// The common end of an uncompleted purchase. The log line carries the enum's number: Cancelled
// gives "App Store purchase ended (4): " and the text.
void IAPHelper::BuyFail(FailType type, const std::string& text) {
  // The payer's own choices and the store's answers are logged by what made them; what stops a
  // purchase before the store is asked is worth a look.
  const std::string line = "App Store purchase ended (" + std::to_string(static_cast<int32_t>(type)) + "): " + text;
  if (type == FailType::NotAllowed || type == FailType::ProductListFailed || type == FailType::ProductMissing)
    eng::Debug::LogWarning(line);
  else
    eng::Debug::Log(line);
  // Set before the handler is called, because finish(false) carries no reason of its own.
  failType = type;
  wanted_.clear();
  auto finish = std::move(finish_);
  finish_ = nullptr;
  if (finish) finish(false);
}

void IAPHelper::FinishPendingTrans(const std::string& transactionId) {
  if (store.finishTransaction) store.finishTransaction(transactionId);
}

// Drops the handler without calling it. A completion that comes later still fills product but
// reaches no one, and this class does not finish it.
void IAPHelper::Forget() {
  finish_ = nullptr;
  wanted_.clear();
}

void IAPHelper::Start() {
  auto& kit = ios::PurchaseKit::Instance();
  // A store that something else installed has purchase set while usesKit_ is false, and is left
  // alone. Once the kit is in use the block runs on each Start, which reconnects the events that
  // OnDisable removed.
  if (!store.purchase || usesKit_) {
    usesKit_ = true;
    store.canMakePayments = [] { return ios::PurchaseKit::Instance().CanMakePayments(); };
    store.requestProductData = [](const std::string& id) { ios::PurchaseKit::Instance().RequestProductData(id); };
    store.purchase = [](const std::string& id, int64_t payer) { ios::PurchaseKit::Instance().AddPayment(id, payer); };
    store.finishTransaction = [](const std::string& id) { ios::PurchaseKit::Instance().FinishTransaction(id); };
    const auto asProduct = [](const ios::PurchaseKit::Transaction& t) {
      return Product{t.productId, t.transactionId, t.receipt, t.quantity};
    };
    kit.SetEvents({&IAPHelper::OnProductList, &IAPHelper::OnProductListFailed,
                   [asProduct](const ios::PurchaseKit::Transaction& t) { OnTransactionCompleted(asProduct(t)); },
                   &IAPHelper::OnTransactionFailed, &IAPHelper::OnTransactionCancelled,
                   &IAPHelper::OnTransactionNotKept,
                   [asProduct](const ios::PurchaseKit::Transaction& t) { OnTransactionUnanswered(asProduct(t)); }});
  }
  // Another account's transactions stay unfinished until that account plays here again.
  std::vector<GlobalSave::SOrder> left;
  if (usesKit_) {
    const int64_t me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID;
    for (const auto& t : kit.Unfinished()) {
      if (t.payer != me) continue;
      GlobalSave::SOrder o;
      o.orderId = t.transactionId;
      o.productId = t.productId;
      o.receipt = t.receipt;
      o.payer = t.payer;
      o.style = GlobalSave::kAppStoreStyle;
      left.push_back(std::move(o));
    }
  }
  // Called with an installed store too; the list is then empty, and only the saved orders remain
  // to be verified.
  PurchaseHelper::Instance().VerifyAtStart(
      std::move(left), [](bool, const std::string& text) { PurchaseController::ShowOutcome(text); });
}

void IAPHelper::OnDisable() {
  if (usesKit_) ios::PurchaseKit::Instance().SetEvents({});
}

void IAPHelper::Update() { PurchaseHelper::Instance().Update(eng::Time::deltaTime()); }

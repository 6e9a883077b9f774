#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Script.h"

// The App Store channel on the main scene: buys one unit of a product through the store's
// adapter and hands the completed transaction to PurchaseHelper, whose frame update it also
// drives for every channel. A transaction is finished only after its order has been saved and
// the server has decided. A purchase that ends unpaid, or undecided (Unanswered: the store kept
// the transaction, which may be paid, in `product`), says why in failType. An engine reset
// removes the installed store and the waiting purchase.
class IAPHelper : public eng::Script<IAPHelper> {
 public:
  enum class FailType : int32_t {
    NotAllowed,
    ProductListFailed,
    ProductMissing,
    PurchaseFailed,
    Cancelled,
    // The store could not keep the transaction in the data folder: nothing was charged.
    NotKept,
    // The charge was neither paid nor refused: the transaction stays, maybe paid.
    Unanswered,
  };
  using DelFinish = std::function<void(bool)>;

  // The completed transaction.
  struct Product {
    std::string productId;
    std::string transactionId;
    std::string receipt;
    int32_t quantity = 0;
  };
  // The store's adapter calls; with none installed payments are not allowed.
  struct Store {
    std::function<bool()> canMakePayments;
    std::function<void(const std::string& productId)> requestProductData;
    std::function<void(const std::string& productId, int64_t payer)> purchase;
    std::function<void(const std::string& transactionId)> finishTransaction;
  };

  static Store store;
  static Product product;
  // Why the last purchase ended without a completed transaction.
  static FailType failType;

  static void Buy(const std::string& productId, DelFinish finish);
  // The store's events.
  static void OnProductList(const std::vector<std::string>& productIds);
  static void OnProductListFailed(const std::string& text);
  static void OnTransactionCompleted(const Product& transaction);
  static void OnTransactionFailed(const std::string& text);
  static void OnTransactionCancelled(const std::string& text);
  static void OnTransactionNotKept(const std::string& text);
  static void OnTransactionUnanswered(const Product& transaction);
  static void BuyFail(FailType type, const std::string& text);
  // The order of this transaction is saved and decided: the store may forget it.
  static void FinishPendingTrans(const std::string& transactionId);
  // Back to the login: a transaction the store completes later is left unfinished, for its
  // payer's next start.
  static void Forget();

  // Listens to the phone's store kit (unless a store is installed already) and has the
  // logged-in payer's undecided orders verified: those saved on every channel and the kit's
  // transactions an earlier run left unfinished (PurchaseHelper::VerifyAtStart).
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  static bool usesKit_;
  static DelFinish finish_;
  static std::string wanted_;
  static const bool resetHooked_;
};

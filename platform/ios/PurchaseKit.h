#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/SafeFile.h"

namespace ios {

// Our stand-in of the phone's store purchase kit: sells one unit of any product asked for,
// charged to the payer's account id through PaymentRoute. The outcome of a purchase is the
// route's settings' outcome: approve (the default, also for any other text), refuse, fail,
// cancel, or hold (nothing comes back). A transaction is kept in a data-folder file written
// atomically before the money moves, and stays unfinished until FinishTransaction; the
// unfinished ones are there again at the next start. Only the route's refusal finishes it
// (failed); a charge the route answered with neither its payment nor its refusal may have been
// paid, so the transaction stays unfinished and comes back as unanswered. A transaction that
// cannot be kept is not charged (notKept). Main thread only.
class PurchaseKit {
 public:
  static constexpr const char* kTransactionsFile = "store_transactions.txt";

  struct Transaction {
    std::string productId;
    std::string transactionId;
    std::string receipt;
    int32_t quantity = 1;
    int64_t payer = 0;
  };
  struct Events {
    std::function<void(const std::vector<std::string>&)> products;
    std::function<void(const std::string&)> productsFailed;
    std::function<void(const Transaction&)> completed;
    std::function<void(const std::string&)> failed;
    std::function<void(const std::string&)> cancelled;
    // The data folder took no record of the transaction: nothing was charged.
    std::function<void(const std::string&)> notKept;
    // The charge was neither paid nor refused: the transaction may be paid, and stays.
    std::function<void(const Transaction&)> unanswered;
  };

  static PurchaseKit& Instance();

  void SetEvents(Events events) { events_ = std::move(events); }
  bool CanMakePayments() const { return true; }
  void RequestProductData(const std::string& productId);
  void AddPayment(const std::string& productId, int64_t payer);
  void FinishTransaction(const std::string& transactionId);
  // The paid transactions not finished yet, also those of earlier runs.
  std::vector<Transaction> Unfinished() const;

 private:
  PurchaseKit() = default;
  static std::string FilePath();
  // The player's pending payments: nobody else on the device reads them.
  static constexpr mode_t kFileMode = 0600;
  [[nodiscard]] static base::SafeFile::Result Write(const std::vector<Transaction>& all);

  Events events_;
  int64_t next_ = 0;
};

}  // namespace ios

#include "ios/PurchaseKit.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "ios/PaymentRoute.h"

namespace ios {

PurchaseKit& PurchaseKit::Instance() {
  static PurchaseKit kit;
  return kit;
}

std::string PurchaseKit::FilePath() { return eng::Application::persistentDataPath() + "/" + kTransactionsFile; }

void PurchaseKit::RequestProductData(const std::string& productId) {
  if (events_.products) events_.products({productId});
}

void PurchaseKit::AddPayment(const std::string& productId, int64_t payer) {
  const std::string outcome = PaymentRoute::Outcome();
  if (outcome == PaymentRoute::kHold) return;
  if (outcome == PaymentRoute::kCancel) {
    if (events_.cancelled) events_.cancelled("the payer cancelled");
    return;
  }
  if (outcome == PaymentRoute::kRefuse || outcome == PaymentRoute::kFail) {
    if (events_.failed)
      events_.failed(outcome == PaymentRoute::kRefuse ? "the payment was refused" : "the payment failed");
    return;
  }
  Transaction t;
  t.productId = productId;
  t.payer = payer;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  t.transactionId.append("T")
      .append(std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()))
      .append("-")
      .append(std::to_string(++next_));
  t.receipt = "receipt-" + t.transactionId;
  // Kept before the money moves: a crash after the payment still finds the transaction.
  auto all = Unfinished();
  all.push_back(t);
  if (const auto kept = Write(all); !kept.Written()) {
    eng::Debug::LogError("store kit: cannot keep transaction " + t.transactionId + ": " + kept.error +
                         "; nothing was charged, the purchase can be tried again");
    if (events_.failed) events_.failed("the store could not keep the transaction");
    return;
  }
  switch (PaymentRoute::Charge(payer, t.transactionId, productId)) {
    case PaymentRoute::Charged::Paid:
      if (events_.completed) events_.completed(t);
      return;
    case PaymentRoute::Charged::Refused:
      FinishTransaction(t.transactionId);
      if (events_.failed) events_.failed("the payment did not go through");
      return;
    case PaymentRoute::Charged::Unknown:
      // The money may have gone: the transaction stays for the next start, whose verification
      // credits it or, unpaid, finishes it.
      eng::Debug::LogWarning("store kit: the payment went unanswered; it is checked at the next start");
      return;
  }
}

void PurchaseKit::FinishTransaction(const std::string& transactionId) {
  auto all = Unfinished();
  std::erase_if(all, [&](const Transaction& t) { return t.transactionId == transactionId; });
  if (const auto kept = Write(all); !kept.Written())
    eng::Debug::LogError("store kit: cannot finish transaction " + transactionId + ": " + kept.error +
                         "; it stays unfinished and is checked again at the next start");
}

std::vector<PurchaseKit::Transaction> PurchaseKit::Unfinished() const {
  std::vector<Transaction> all;
  std::ifstream in(FilePath());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    Transaction t;
    std::string payer;
    if (!std::getline(cells, payer, '\t') || !std::getline(cells, t.productId, '\t') ||
        !std::getline(cells, t.transactionId, '\t') || !std::getline(cells, t.receipt))
      continue;
    const auto [ptr, ec] = std::from_chars(payer.data(), payer.data() + payer.size(), t.payer);
    if (ec != std::errc() || t.transactionId.empty()) continue;
    all.push_back(std::move(t));
  }
  return all;
}

base::SafeFile::Result PurchaseKit::Write(const std::vector<Transaction>& all) {
  std::string text;
  for (const auto& t : all)
    text += std::to_string(t.payer) + "\t" + t.productId + "\t" + t.transactionId + "\t" + t.receipt + "\n";
  return base::SafeFile::Replace(FilePath(), text, kFileMode);
}

}  // namespace ios

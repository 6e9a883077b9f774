/*
 * Runs a purchase as a small journal: AddPayment records the transaction, charges it and reports
 * through an event, and FinishTransaction takes the record out again. The file is the only store
 * of pending transactions, so each change reads the whole list, edits it and writes it back.
 * Events run inside the call that causes them, before it returns, and an unset event is skipped.
 */
#include "ios/PurchaseKit.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <string_view>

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
  // No lookup is made: the product asked for is reported back as available.
  if (events_.products) events_.products({productId});
}

void PurchaseKit::AddPayment(const std::string& productId, int64_t payer) {
  const std::string outcome = PaymentRoute::Outcome();
  // These planned outcomes return before a transaction exists, so nothing is written to the file
  // or charged.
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
  // The counter starts again at each run, so the time in microseconds tells runs apart while the
  // counter separates purchases within one; an id looks like "T1700000000000000-1".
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
                         "; nothing was charged, the purchase can be tried again once the data folder has room");
    if (events_.notKept) events_.notKept("the store could not keep the transaction");
    return;
  }
  switch (PaymentRoute::Charge(payer, t.transactionId, productId)) {
    case PaymentRoute::Charged::Paid:
      // The record is left in the file here; it goes when FinishTransaction is called with this
      // id.
      if (events_.completed) events_.completed(t);
      return;
    case PaymentRoute::Charged::Refused:
      // Taken out before the event, so a listener that reads Unfinished no longer finds the
      // refused transaction, provided the write succeeded.
      FinishTransaction(t.transactionId);
      if (events_.failed) events_.failed("the payment did not go through");
      return;
    case PaymentRoute::Charged::Unknown:
      // The money may have gone: the transaction stays until the server's verification credits
      // it or, unpaid, has it finished.
      if (events_.unanswered) events_.unanswered(t);
      return;
  }
}

void PurchaseKit::FinishTransaction(const std::string& transactionId) {
  auto all = Unfinished();
  // An unknown id removes nothing, and the same list is written back.
  std::erase_if(all, [&](const Transaction& t) { return t.transactionId == transactionId; });
  if (const auto kept = Write(all); !kept.Written())
    eng::Debug::LogError("store kit: cannot finish transaction " + transactionId + ": " + kept.error +
                         "; it stays unfinished and is checked again at the next start");
}

std::vector<PurchaseKit::Transaction> PurchaseKit::Unfinished() const {
  std::ifstream in(FilePath(), std::ios::binary | std::ios::ate);
  // The file is opened at its end, so the position is its size; a position of -1 is clamped to 0.
  // A missing file gives an empty text and so an empty list.
  std::string text(in ? static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)) : 0, '\0');
  in.seekg(0);
  // After a short read the text is cut to the bytes that arrived, so no padding zeros are parsed.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) text.resize(static_cast<size_t>(in.gcount()));
  std::vector<Transaction> all;
  // One transaction a line: payer, product, transaction and receipt, tab-separated. A line that
  // is not whole is not a transaction.
  for (size_t at = 0; at < text.size();) {
    // The last line may lack its newline; it then ends where the text does.
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    std::string_view cells[4];
    size_t from = 0;
    bool whole = true;
    for (int i = 0; i < 4 && whole; ++i) {
      // The first three cells end at a tab and the fourth takes the rest:
      // "42\tcoins\tT1-1\treceipt-T1-1" gives payer 42, product "coins" and id "T1-1". A missing
      // tab ends the loop with the line marked as not whole.
      const size_t tab = i < 3 ? line.find('\t', from) : line.size();
      whole = tab != std::string_view::npos;
      if (whole) cells[i] = line.substr(from, tab - from);
      from = tab + 1;
    }
    if (!whole || cells[2].empty()) continue;
    Transaction t;
    const auto [ptr, ec] = std::from_chars(cells[0].data(), cells[0].data() + cells[0].size(), t.payer);
    if (ec != std::errc()) continue;
    t.productId = cells[1];
    t.transactionId = cells[2];
    t.receipt = cells[3];
    all.push_back(std::move(t));
  }
  return all;
}

base::SafeFile::Result PurchaseKit::Write(const std::vector<Transaction>& all) {
  std::string text;
  for (const auto& t : all)
    text.append(std::to_string(t.payer))
        .append(1, '\t')
        .append(t.productId)
        .append(1, '\t')
        .append(t.transactionId)
        .append(1, '\t')
        .append(t.receipt)
        .append(1, '\n');
  // Replaces the whole file, so a line that Unfinished skipped is gone after the next write.
  return base::SafeFile::Replace(FilePath(), text, kFileMode);
}

}  // namespace ios

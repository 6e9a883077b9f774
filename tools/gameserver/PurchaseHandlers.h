#pragma once
#include <cstdint>
#include <optional>
#include <string>

class HandlerTable;
class PlayerStore;
class GameTables;

// The product lists of every pay channel and the verification of a paid order against the
// payment ledger. A payment is credited once, with the diamonds of the goods the ledger says it
// paid for (whatever goods the request names), to the account that paid it, whichever account
// asks: the payer is answered 0 (also when it was credited before), another account -3. Only an
// order the ledger never saw paid (an order id holding the ledger's separator included) answers
// -1; a payment whose goods the ledger or the Iap table cannot name answers -2, undecided.
class PurchaseHandlers {
 public:
  // A payment in the ledger.
  struct Payment {
    int64_t payer = 0;
    // -1 for an entry whose goods cannot be read: it pays for nothing.
    int32_t goodsId = -1;
  };

  static void Register(HandlerTable& table);
  // An order id the ledger can keep: not empty, without its separator.
  static bool ValidOrderId(const std::string& orderId);
  // The ledger's entries in the payer's used codes: the payment, with the goods it paid for,
  // and its credit.
  static std::string PaidKey(const std::string& orderId, int32_t goodsId);
  static std::string CreditedKey(const std::string& orderId);
  // The goods (Iap row) that a channel's product id sells; none when no row sells it.
  static std::optional<int32_t> GoodsOf(const GameTables& tables, const std::string& productId);
  // The order's payment, by whichever account; none when nobody paid it. Under the store's lock.
  static std::optional<Payment> FindPayment(PlayerStore& store, const std::string& orderId);
};

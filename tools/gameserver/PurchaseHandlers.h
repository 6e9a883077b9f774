#pragma once
#include <cstdint>
#include <optional>
#include <string>

class HandlerTable;
class PlayerStore;
class SampleTables;

// The product lists of every pay channel and the verification of a paid order against the
// payment ledger: a payment the channel took and nobody was credited for is credited to its
// payer with the diamonds of the goods it paid for (0); one credited to this account before
// answers 0 and adds nothing; an unknown or unpaid order, or one verified as other goods than
// were paid for, answers -1; one another account paid answers -3.
class PurchaseHandlers {
 public:
  // A payment in the ledger.
  struct Payment {
    int64_t payer = 0;
    // None for an entry written before the ledger kept the goods: the verification names them.
    std::optional<int32_t> goodsId;
  };

  static void Register(HandlerTable& table);
  // The ledger's entries in the payer's used codes: the payment, with the goods it paid for,
  // and its credit.
  static std::string PaidKey(const std::string& orderId, int32_t goodsId);
  static std::string CreditedKey(const std::string& orderId);
  // The goods (Iap row) that a channel's product id sells; none when no row sells it.
  static std::optional<int32_t> GoodsOf(const SampleTables& tables, const std::string& productId);
  // The order's payment, by whichever account; none when nobody paid it. Under the store's lock.
  static std::optional<Payment> FindPayment(PlayerStore& store, const std::string& orderId);
};

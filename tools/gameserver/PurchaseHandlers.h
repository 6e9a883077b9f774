#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "Player.h"

class HandlerTable;
class PlayerStore;
class GameTables;

// The product lists of every pay channel, the payments the pay route takes and the verification
// of a paid order against the payment ledger. The ledger records at payment what was paid (the
// product, its goods, its price and the diamonds it gives, Player::Payment), and the credit is
// that record, whatever the product table says by the time the order is verified, a product
// removed since included. A payment is credited once, to the account that paid it, whichever
// account asks: the payer is answered 0, another account -3, and a verification asked again
// gets that answer again, never a second credit. Only an order the ledger never saw paid (an
// order id holding a separator included) answers -1; a payment of an earlier server whose
// goods no product table named answers -2, undecided.
class PurchaseHandlers {
 public:
  // Verification results.
  static constexpr int32_t kVerified = 0;
  static constexpr int32_t kUnknownOrder = -1;
  static constexpr int32_t kUndecided = -2;
  static constexpr int32_t kOtherPayer = -3;

  // A payment in the ledger, and the account whose record holds it.
  struct Found {
    Player* payer = nullptr;
    Player::Payment* payment = nullptr;
  };

  static void Register(HandlerTable& table);
  // An order id the ledger can keep: not empty, without ':' (the old ledger's separator).
  static bool ValidOrderId(const std::string& orderId);
  // The goods (Iap row) that a channel's product id sells; none when no row sells it.
  static std::optional<int32_t> GoodsOf(const GameTables& tables, const std::string& productId);
  // The pay route took the account's money for the order of the channel's product: recorded as
  // the product is now. True for the payment and for the same payment taken again; false,
  // recording nothing, for an unknown account or product, an order id the ledger cannot keep, or
  // an order paid before by another account or for another product. Under the store's lock.
  static bool RecordPayment(PlayerStore& store, const GameTables& tables, int64_t accountId, const std::string& orderId,
                            const std::string& productId);
  // The order's payment, by whichever account; none when nobody paid it. Under the store's lock.
  static std::optional<Found> FindPayment(PlayerStore& store, const std::string& orderId);
  // The payments an earlier server recorded by their goods alone get their price and diamonds
  // from the product table read at this start, the nearest to their payment there is; a payment
  // whose goods the table does not name stays undecided (an error line names it). The accounts
  // changed, for saving. Under the store's lock.
  static std::set<int64_t> CompleteLedger(PlayerStore& store, const GameTables& tables);
};

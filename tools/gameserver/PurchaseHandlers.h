#pragma once
#include <string>

class HandlerTable;

// The product lists of every pay channel and the verification of a paid order against the
// payment ledger: a payment the channel took and nobody was credited for is credited to its
// payer (0); one credited to this account before answers 0 and adds nothing; an unknown or
// unpaid order answers -1; one another account paid answers -3.
class PurchaseHandlers {
 public:
  static void Register(HandlerTable& table);
  // The ledger's entries in the payer's used codes.
  static std::string PaidKey(const std::string& orderId);
  static std::string CreditedKey(const std::string& orderId);
};

#pragma once

class HandlerTable;

// The product lists of every pay channel and the verification of a paid order.
class PurchaseHandlers {
 public:
  static void Register(HandlerTable& table);
};

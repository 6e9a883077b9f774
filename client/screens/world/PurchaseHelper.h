#pragma once

#include <cstdint>

// The payment flow's shared state.
class PurchaseHelper {
 public:
  // Result of the last order verification reply: 0 success, anything else a failure.
  static int32_t varifyResultCode;
};

#pragma once
#include <cstdint>

// The purchase outcomes, as the Popup rows that tell them.
enum class PurchaseTip : int32_t {
  NotStarted = 119,
  PayFailed = 120,
  FirstRefusal = 121,
  SecondRefusal = 122,
  Undecided = 123,
  Unknown = 124,
  NotVerified = 125,
  Pending = 126,
  OtherPayer = 127,
  Rejected = 128,
  Verified = 129,
  // Every order slot of the channel holds another account's undecided order.
  OthersPending = 252,
  // An order an earlier run left (a purchase killed with the payment open, say), taken up again
  // and found never paid.
  ResumedUnpaid = 253,
  // The order could not be written to the data folder, so nothing was paid: make room.
  StorageFull = 270,
  // The start found {0} orders left unfinished that were never paid.
  UnpaidLeftovers = 271,
};

#pragma once

class HandlerTable;

// The team, card growth and sale, the lottery, the free draw and the shop.
class CardHandlers {
 public:
  static void Register(HandlerTable& table);
};

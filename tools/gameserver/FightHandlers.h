#pragma once

class HandlerTable;

// Stage fights and their close, ranked fights, the ranked list and the ranked shop.
class FightHandlers {
 public:
  static void Register(HandlerTable& table);
};

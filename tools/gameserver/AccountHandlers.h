#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Exchange.h"

class HandlerTable;

// Logging in, the user data and new player, the tutorial report, renaming, binding a maker
// account, gift codes and game-master commands.
class AccountHandlers {
 public:
  static void Register(HandlerTable& table);

  // What a login needs besides the store: it runs before there is a session.
  struct LoginSetup {
    bool readyGuest = false;  // new accounts are made the run command's guest
    int32_t readyGuestLevel = 5;
    int32_t readyGuestStages = 3;
    int64_t now = 0;
    bool readyTopUp = false;  // each login tops the account's consumables up (ServerOptions)
  };
  // Answers CSLogin; account is the account logged in, 0 when none (a refused account login).
  static Exchange::Reply Login(PlayerStore& store, GameRules& rules, const LoginSetup& setup,
                               const std::vector<uint8_t>& body, int64_t& account);
};

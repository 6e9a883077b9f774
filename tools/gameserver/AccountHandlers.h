#pragma once
#include <cstdint>
#include <map>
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
    int64_t sessionAccount = 0;      // the account of the request's session, 0 when none
    bool developer = false;          // new accounts may send game-master commands
    bool readyGuestCompany = false;  // the ready guest gets friends and mails (SocialHandlers::GiveCompany)
    bool readyTopUp = false;         // each login tops the account's consumables up (ServerOptions)
    // The PP store's session tokens and their accounts; a token login (type -1) names one.
    const std::map<std::string, int64_t>* storeTokens = nullptr;
  };
  struct LoginOutcome {
    int64_t account = 0;  // the account logged in, 0 when none (a registration, a refusal)
    int64_t changed = 0;  // an account a registration made or bound, to be saved
    // A maker login or registration, refused too, logs nobody out: the session stays.
    bool keepsSession = false;
  };
  // Answers CSLogin. A game login reaches a guest by its id alone, a bound account only with a
  // Uid that this server gave the device with a maker login or registration of that account
  // (else Refusal::kMakerLoginNeeded). Those logins, a guest's login and a store token's login
  // answer the device's Uid. A PP store token the store issued logs its account in as a game
  // login does; any other token is refused with result 1. A registration whose user name or
  // password the account rule refuses is refused (Refusal::kBadUserName, kBadPassword).
  static Exchange::Reply Login(PlayerStore& store, GameRules& rules, const LoginSetup& setup,
                               const std::vector<uint8_t>& body, LoginOutcome& outcome);
};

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
  // Answers CSLogin. A game login without an account id (or with one nobody has) is a guest's
  // first: with the key its device made (base::DeviceKey, in Uid) it reaches the guest that key
  // was given to before, else a new guest that keeps the key; without one, a new guest and a Uid
  // of this server's. A game login by id reaches a guest only with its device's key (else
  // Refusal::kGuestProofNeeded), a bound account only with a Uid that this server gave the
  // device with a maker login or registration of that account (else
  // Refusal::kMakerLoginNeeded); it answers the device's own Uid. Maker logins, registrations
  // and a store token's login answer a new Uid. A PP store token the store issued logs its
  // account in as a game login does; any other token is refused with result 1.
  // A registration whose user name or password the account rule refuses is refused
  // (Refusal::kBadUserName, kBadPassword).
  static Exchange::Reply Login(PlayerStore& store, GameRules& rules, const LoginSetup& setup,
                               const std::vector<uint8_t>& body, LoginOutcome& outcome);
  // How an account keeps a device's key or Uid: its hash, never the key itself.
  static std::string ProofOf(const std::string& uid);
};

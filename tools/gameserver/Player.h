#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// One account's state on the local game server. Plain data: the rules that change it live in
// GameRules, the requests that reach it in the handler classes, its file form in PlayerFile.
// Tests build one field by field and hand it to GameServer::PutPlayer (see GameServer.h).
struct Player {
  struct Card {
    int64_t id = 0;
    int32_t templateId = 0;
    int32_t level = 1;
    int32_t exp = 0;  // experience inside the current level
    int32_t skillLevel = 1;
    int32_t attackTimes = 0;
    int32_t hpTimes = 0;
  };
  struct Mail {
    int64_t id = 0;
    int32_t type = 0;  // GameRules::kMail* kinds
    int64_t fromId = 0;
    std::string from;
    int32_t fromLevel = 0;
    std::string content;
    int64_t time = 0;  // seconds since the epoch
    int32_t itemType = 0;
    int32_t itemValue = 0;
    int32_t state = 0;  // GameRules::kMailUnread, kMailRead, kMailTaken
  };
  struct Task {
    int32_t templateId = 0;
    int32_t progress = 0;
    int32_t state = 0;  // GameRules::kTask* states
  };
  struct Friend {
    int64_t id = 0;
    int64_t gaveDay = -1;     // the day stamina was last given to this friend
    int32_t giftWaiting = 0;  // stamina this friend gave that is not collected yet
    int32_t friendship = 0;   // points earned by fighting beside this friend
  };
  struct Drop {
    int32_t type = 0;
    int32_t value = 0;
    int32_t round = 0;  // the fight of the stage that dropped it
  };
  // A payment a pay channel took, as it was paid: its credit is this record, whatever the
  // product table says by the time the order is verified.
  struct Payment {
    std::string productId;
    int32_t goodsId = -1;   // the Iap row it bought
    int32_t price = -1;     // what the product cost, in whole currency units
    int32_t diamonds = -1;  // what it gives; -1: not known (see PurchaseHandlers::CompleteLedger)
    bool credited = false;
  };
  // A stage fight asked for and not yet closed. It goes on as it began: its sides are recorded
  // at its start, and every later fight of the stage is checked against and fought with them.
  // The last fight's log is kept as sent; that fight asked for again is answered from it.
  struct Fight {
    int32_t missionId = 0;
    int32_t round = 0;
    bool won = false;
    int64_t friendId = 0;
    std::vector<uint8_t> log;  // the encoded DataBattle of the last fight
    std::vector<Drop> drops;   // every drop of the stage's fights so far
    int32_t exp = 0;
    int32_t money = 0;
    int32_t friendPoints = 0;
    // The player's own cards the stage began with, as they were then; empty in a fight an older
    // server began, whose next fight records them from its log.
    std::vector<Card> side;
    Card lent;  // the lender's card as it was lent; id 0: none
  };

  int64_t accountId = 0;
  std::string name;
  // A maker account bound to this game account: the user name and a salted password hash.
  std::string username;
  std::string passwordSalt;
  std::string passwordHash;
  // Hashes of what proves a device's login to this account, newest first: the key the guest's
  // device made for it (or, from older servers, the Uid its last guest login was given), and one
  // Uid for each maker login or registration. A game login by id must bring one of them.
  std::vector<std::string> deviceProofs;
  int32_t level = 1;
  int32_t exp = 0;
  int32_t money = 0;
  int32_t dollar = 0;     // diamonds
  int32_t power = 0;      // stamina
  int64_t powerTime = 0;  // server clock second from which stamina regains
  int32_t friendPoint = 0;
  int32_t luckyPoint = 0;
  int32_t bagCapacity = 0;
  int32_t friendMax = 0;
  int32_t finishStep = 0;    // finished tutorial step; 900 is the end
  int64_t freeDrawTime = 0;  // server clock second of the last free draw
  int32_t pvpScore = 0;
  int32_t pvpTimes = 0;  // ranked fights fought
  int32_t pvpLeft = 10;  // ranked fights that may still be fought
  int32_t purchaseDollar = 0;
  int64_t firstLogin = 0;
  int64_t nextCardId = 1;  // serial of the next card; ids are unique across accounts
  int64_t lastSeen = 0;    // server clock second of the account's last request; 0 never
  bool developer = false;  // may send game-master commands
  std::vector<Card> cards;
  std::vector<int64_t> team;          // card ids; the first is the leader
  std::map<int32_t, int32_t> items;   // item id -> count
  std::map<int32_t, int32_t> stages;  // open or cleared normal stage, cleared activity stage -> times cleared
  std::vector<Friend> friends;
  std::vector<Mail> mails;
  std::vector<Task> tasks;
  std::set<std::string> usedCodes;          // gift codes already taken
  std::map<std::string, Payment> payments;  // the payment ledger: this account's payments by order id
  Fight fight;                              // missionId 0: none

  // The owned card with that id, or null.
  Card* FindCard(int64_t id);
  const Card* FindCard(int64_t id) const;
  Friend* FindFriend(int64_t id);
  Mail* FindMail(int64_t id);
  bool InTeam(int64_t cardId) const;
  // Card ids are the account id times this plus a serial, so that no two accounts share one;
  // small enough for the client's 32-bit formation preferences.
  static constexpr int64_t kCardIdSpan = 10000;
  // Adds a card of the template at level 1 with the next serial; once every serial was handed
  // out, with the lowest one no card holds any longer, so that an account that keeps gaining and
  // losing cards never runs out. Returns its id. Throws std::length_error when every serial is
  // held.
  int64_t AddCard(int32_t templateId);
};

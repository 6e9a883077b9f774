#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// A request the server turns down with an SCErrorMsg: the code is one the client's error map
// knows, chosen for the reason. Thrown by handlers before they change anything.
class Refusal : public std::runtime_error {
 public:
  // The codes the server uses, with the client's pop-up they lead to.
  static constexpr int32_t kNoSuchPlayer = 3;    // "This player could not be found."
  static constexpr int32_t kSessionMissing = 7;  // logged out: back to the login scene
  static constexpr int32_t kServerError = 8;     // unknown request or a body that does not parse
  static constexpr int32_t kCannotStrengthen = 9;
  static constexpr int32_t kInTeam = 11;
  static constexpr int32_t kTrainingLimit = 12;
  static constexpr int32_t kBadMaterials = 13;
  static constexpr int32_t kMaterialMissing = 14;
  static constexpr int32_t kCardNotUsable = 15;
  static constexpr int32_t kStageLocked = 16;
  static constexpr int32_t kFightEnded = 19;
  static constexpr int32_t kNoGold = 20;
  static constexpr int32_t kCannotDraw = 21;
  static constexpr int32_t kFreeDrawNotReady = 23;
  static constexpr int32_t kNoGoldTraining = 26;
  static constexpr int32_t kNoFriendPoints = 27;
  static constexpr int32_t kNoDiamonds = 28;
  static constexpr int32_t kMailNotFound = 29;
  static constexpr int32_t kMailCollected = 30;
  static constexpr int32_t kTaskNotFinished = 31;
  static constexpr int32_t kTaskClaimed = 32;
  static constexpr int32_t kCannotBuy = 40;
  static constexpr int32_t kBagFull = 37;
  static constexpr int32_t kNoStamina = 46;
  static constexpr int32_t kHighestLevel = 47;
  static constexpr int32_t kCannotEvolve = 48;
  static constexpr int32_t kNoGoldEvolution = 57;
  static constexpr int32_t kAlreadyFriend = 63;
  static constexpr int32_t kCodeUsed = 64;
  static constexpr int32_t kFriendListFull = 65;
  static constexpr int32_t kBagAtMost = 67;
  static constexpr int32_t kLeadership = 68;
  // A game login to a bound account without the Uid that a maker login gave that device.
  static constexpr int32_t kMakerLoginNeeded = 88;  // "... log in with its user name and password."
  // A game login to a guest without the key its device made for it, or the Uid an older server
  // gave that device: a bare id proves nothing.
  static constexpr int32_t kGuestProofNeeded = 150;  // "This device holds no proof of the guest ..."
  // Growth, sale, mail and friend refusals without a code of their own in the first map.
  static constexpr int32_t kCardGone = 100;        // a card the request names is not in the bag
  static constexpr int32_t kNoTrainingItem = 101;  // none of the training kind's items left
  static constexpr int32_t kBelowMaxLevel = 102;   // evolution needs the card's highest level
  static constexpr int32_t kNoGoldFeed = 103;      // the level-up costs more than the money
  static constexpr int32_t kMailboxFull = 104;     // the other player's mailbox
  static constexpr int32_t kNotAFriend = 105;
  static constexpr int32_t kEmptyMail = 106;
  static constexpr int32_t kStaminaSentToday = 107;
  static constexpr int32_t kNoStaminaWaiting = 108;
  // A value over its bound (base::Limits), refused before anything is stored; the client's
  // pop-up names the bound.
  static constexpr int32_t kNameTooLong = 110;  // a rename or the first user data's name
  static constexpr int32_t kMailTooLong = 111;
  static constexpr int32_t kSearchTooLong = 112;  // the friend search's text (a command)
  static constexpr int32_t kGiftCodeTooLong = 113;
  // A registration's or a binding's user name or password that the account rule refuses
  // (base::AccountRule), as every account form of the client does.
  static constexpr int32_t kBadUserName = 114;
  static constexpr int32_t kBadPassword = 115;
  // An applicant agreed to whose own friend list is full.
  static constexpr int32_t kOtherFriendListFull = 116;
  // A draw whose cards do not all fit the room left in the bag (a full bag is kBagFull).
  static constexpr int32_t kBagRoomShort = 160;
  // An activity stage fought as often as its CopyLimit allows.
  static constexpr int32_t kNoRunsLeft = 161;
  // What a sale, a system mail, a task, the ranked shop or a gift code would give takes a total
  // past the top of its range (base::Ranges): the money, the diamonds, or a held count (items).
  static constexpr int32_t kMoneyAtMost = 280;
  static constexpr int32_t kDiamondsAtMost = 281;
  static constexpr int32_t kHoldingAtMost = 282;
  // A stage's fight asked for ahead of or behind the one the open stage is at (or outside the
  // stage's fights): the client's box leads out of the fight, which closes as the server has it.
  static constexpr int32_t kRoundNotOpen = 290;
  // A name the names rule refuses as blank or for a character it holds (base::NameRule).
  static constexpr int32_t kBadName = 330;
  // A mail to a mailbox that holds as many of the sender's mails as one sender may keep there
  // (base::Limits::kMailsPerSender); the client's pop-up names the bound.
  static constexpr int32_t kSenderMailsFull = 331;
  // A friend or mail request from an account that has not chosen its name and first card yet.
  static constexpr int32_t kNameNeeded = 332;
  // A stage fight whose log would be too large to keep for its resume (base::Limits::kFightLogBytes).
  static constexpr int32_t kFightTooLarge = 333;

  explicit Refusal(int32_t code) : std::runtime_error("refused with " + std::to_string(code)), code_(code) {}
  int32_t code() const { return code_; }

 private:
  int32_t code_;
};

#pragma once
#include <cstddef>
#include <cstdint>

namespace base {

// The bounds the client and the local game server both keep: what a player may store, and how
// many entries one reply may carry. The server refuses a value over its bound before it stores
// it, and cuts what it sends (a value stored before the bound, a list grown past it) to these
// bounds, so that no reply the bounds allow reaches the client's reply limit.
//
// Texts count UTF-16 code units (base::Utf16), what the game's screens call characters; a unit
// is at most three bytes on the wire. A record's other fields are numbers of at most ten bytes
// each with a tag of one or two, so a friend record (PBFriend: 16 numbers and a name) takes at
// most 178 + 2 + 48 = 228 bytes and a mail record (PBMail: 17 numbers, a name and a text) at
// most 191 + 50 + 153 = 394; three more bytes place either in its list. The largest list reply,
// the friend list, is then at most 200 x 231 + 22 = 46,222 bytes (the mailbox 100 x 397 + 22 =
// 39,722, the assist list 5 x 231 = 1,155): under a twentieth of the reply limit, which leaves
// room for the bag and the player's own records in the replies that carry them too.
struct Limits {
  // The client refuses a reply body larger than this; it is the HTTP client's default.
  static constexpr size_t kReplyBytes = size_t{1} << 20;

  // A player's name (a rename, the first user data's name): room past the rename screen's own
  // check (12, an ideograph counting two) for the names the server gives its own players.
  static constexpr int32_t kNameChars = 16;
  // A mail's text: the composer's counter counts down from it.
  static constexpr int32_t kMailChars = 50;
  // The friend search text the server reads (a game-master command): a command and its number.
  static constexpr int32_t kSearchChars = 32;
  // A gift code: operators hand out codes of a few words at most.
  static constexpr int32_t kGiftCodeChars = 32;

  // A maker account's user name, counted before its last "@", and the whole name with the
  // domain after it; a password. base::AccountRule applies them.
  static constexpr int32_t kUserNameMinChars = 5;
  static constexpr int32_t kUserNameMaxChars = 16;
  static constexpr int32_t kFullUserNameChars = 64;
  static constexpr int32_t kPasswordMinChars = 4;
  static constexpr int32_t kPasswordMaxChars = 16;

  // Entries of one reply. The friend list's is also the most friend slots a player may have;
  // a mailbox holds at most its mails' and its applications' bound, and lists the newest.
  static constexpr int32_t kFriendsPerReply = 200;
  static constexpr int32_t kMailsPerReply = 50;  // player and system mails
  static constexpr int32_t kApplicationsPerReply = 50;
  static constexpr int32_t kAssistCandidatesPerReply = 5;

  // What one sender may hold in another player's mailbox, so that no one fills it for everyone:
  // a few mails (the next is refused until the owner deletes one), and one application (asked
  // again while it waits, it stands). A mailbox full of applications from many drops the oldest
  // for a new one; a mailbox full of mails refuses the next.
  static constexpr int32_t kMailsPerSender = 5;
  static constexpr int32_t kApplicationsPerSender = 1;

  // A stage fight's log, kept for its resume, rides in every user-data reply beside the base
  // record (20 numbers and a name: under 300 bytes, and the stage's drops), the bag (at most
  // 300 cards of at most 102 bytes: 30,600, and its items) and the stage records: together far
  // under a tenth of the reply limit. The kept log gets a quarter of it; a fight whose log is
  // larger is refused before it is kept.
  static constexpr size_t kFightLogBytes = kReplyBytes / 4;
};

}  // namespace base

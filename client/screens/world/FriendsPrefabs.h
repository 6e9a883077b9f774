#pragma once

// Builders of the friend windows (the list 5, the detail 6 and the search 10), the mail windows
// (the mailbox 0, the composer 13 and the reader 14) and their items.
class FriendsPrefabs {
 public:
  // Puts the builders in place of the placeholders; WorldPrefabs::Register calls it.
  static void Register();
};

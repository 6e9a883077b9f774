#pragma once

// Builders of the friend windows (the list 5, the detail 6 and the search 10) and their items.
class FriendsPrefabs {
 public:
  // Puts the builders in place of the placeholders; WorldPrefabs::Register calls it.
  static void Register();
};

#pragma once

// The card screens' windows and list rows: the owned-card list, the sale screen, the handbook and
// its detail page, the card detail pop-up, their rows and page widget; and, through
// GrowthPrefabs, the growth screens.
class CardsPrefabs {
 public:
  // Registers every prefab of the folder, replacing the placeholder windows.
  static void Register();
};

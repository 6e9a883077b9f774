#pragma once

// The card collection's windows and list rows: the owned-card list, the sale screen, the
// handbook and its detail page, the card detail pop-up, and their rows and page widget.
class CardsPrefabs {
 public:
  // Registers every prefab of the folder, replacing the placeholder windows.
  static void Register();
};

#pragma once
#include "engine/Script.h"

// On a card list's scroll panel: takes the pager's message sent after the panel went back to its
// start, and sets the list's scroll hint for that position at once rather than a frame later.
class CardListPanel : public eng::Script<CardListPanel> {
 public:
  static void Messages(eng::MessageTable<CardListPanel>& t);
  void OnResetPanel();
};

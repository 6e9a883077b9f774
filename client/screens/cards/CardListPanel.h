#pragma once
#include "engine/Script.h"

class SelectHeroController;

// On the card picker's list panel: takes the pager's reset message (the panel is back at the
// top of a new page) and has the picker set the panel's drag scale for that position at once.
class CardListPanel : public eng::Script<CardListPanel> {
 public:
  eng::Ref<SelectHeroController> picker;

  static void Messages(eng::MessageTable<CardListPanel>& t);
  void OnResetPanel();
};

#include "screens/cards/CardListPanel.h"

#include "core/BagItemsPage.h"
#include "screens/cards/SelectHeroController.h"

void CardListPanel::Messages(eng::MessageTable<CardListPanel>& t) {
  t.On(BagItemsPage::kResetPanelMessage, &CardListPanel::OnResetPanel);
}

void CardListPanel::OnResetPanel() {
  if (picker) picker->FreashScroll();
}

#include "screens/cards/CardListPanel.h"

#include "core/BagItemsPage.h"
#include "ngui/UIDraggablePanel.h"
#include "screens/cards/CardRow.h"

void CardListPanel::Messages(eng::MessageTable<CardListPanel>& t) {
  t.On(BagItemsPage::kResetPanelMessage, &CardListPanel::OnResetPanel);
}

void CardListPanel::OnResetPanel() {
  if (auto panel = GetComponent<UIDraggablePanel>()) CardRow::FreashScroll(panel->verticalScrollBar, panel);
}

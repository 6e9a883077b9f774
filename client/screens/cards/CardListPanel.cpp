/*
 * Answers the pager's reset message by refreshing the scroll of the UIDraggablePanel on its own
 * object, and does nothing without one.
 */
#include "screens/cards/CardListPanel.h"

#include "core/roots/BagItemsPage.h"
#include "core/roots/UiEdits.h"
#include "ngui/UIDraggablePanel.h"

void CardListPanel::Messages(eng::MessageTable<CardListPanel>& t) {
  t.On(BagItemsPage::kResetPanelMessage, &CardListPanel::OnResetPanel);
}

void CardListPanel::OnResetPanel() {
  if (auto panel = GetComponent<UIDraggablePanel>()) UiEdits::FreashScroll(panel->verticalScrollBar, panel);
}

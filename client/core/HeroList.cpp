/*
 * Empties the entry list and requests a fresh grid layout on Awake, then activates the grid object
 * on Start.
 */
#include "core/HeroList.h"

#include "ngui/UIGrid.h"

void HeroList::Awake() { CreateList(); }

void HeroList::Start() {
  if (gridObject) gridObject->SetActive(true);
}

void HeroList::CreateList() {
  heroEntries.clear();
  if (!gridObject) return;
  if (auto grid = gridObject->GetComponent<UIGrid>()) grid->repositionNow = true;
}

/*
 * Passes the hero-info message from the help window on to the scene root, which Start looks up;
 * without a root the press does nothing.
 */
#include "screens/world/HelpController.h"

#include <string>

#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"

void HelpController::Messages(eng::MessageTable<HelpController>& t) {
  t.On(std::string(MainUILogic::kOnHeroInfoWindow), &HelpController::OnHeroInfoWindow);
}

void HelpController::Start() { sceneRoot = MainUILogic::FindRoot("HelpController"); }

void HelpController::OnHeroInfoWindow() {
  if (sceneRoot) sceneRoot->SendMessage(MainUILogic::kOnHeroInfoWindow);
}

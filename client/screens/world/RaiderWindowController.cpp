/*
 * Each activation opens the page at the address from the login settings; a Cancel message is
 * passed on to the scene root that Awake looked up.
 */
#include "screens/world/RaiderWindowController.h"

#include "core/roots/MainUILogic.h"
#include "core/roots/MoskWebView.h"
#include "engine/Debug.h"
#include "player/login/LoginSettings.h"
#include "screens/world/MainController.h"

std::string RaiderWindowController::strategyUrl() { return LoginSettings::Get(LoginSettings::StrategyUrl); }

void RaiderWindowController::Messages(eng::MessageTable<RaiderWindowController>& t) {
  t.On(std::string(kCancel), &RaiderWindowController::Cancel);
}

void RaiderWindowController::Awake() { sceneRoot = MainUILogic::FindRoot("RaiderWindowController"); }

void RaiderWindowController::OnEnable() {
  MoskWebView::ShowWebView(strategyUrl(), MoskWebView::webViewMode::Rauder);
  // Being inactive again is what lets the next activation run OnEnable and open the page once
  // more.
  gameObject()->SetActive(false);
}

void RaiderWindowController::Cancel() {
  if (sceneRoot) sceneRoot->SendMessage(MainController::kOnHelpWindow);
}

/*
 * Writes the current maker account's decoded name into the window's label each time the window is
 * enabled, and sends Cancel on to the root object.
 */
#include "player/login/BindSuccessController.h"

#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "player/login/AccountManager.h"
#include "player/login/VeloForms.h"

void BindSuccessController::Messages(eng::MessageTable<BindSuccessController>& t) {
  t.On(std::string(CancelMessage), &BindSuccessController::Cancel);
}

void BindSuccessController::OnEnable() {
  rootObject = MainUILogic::FindRoot("BindSuccessController");
  const auto& current = AccountManager::get_Instance()->CurAccount();
  // With no current account the label is set to empty text, so no name from an earlier opening
  // stays.
  UiEdits::SetText(gameObject(), NameLabelChild, current ? VeloForms::DecodedName(*current) : std::string());
}

void BindSuccessController::Cancel() {
  if (rootObject) rootObject->SendMessage(MainUILogic::kOnHelpWindow);
}

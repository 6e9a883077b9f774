/*
 * Builds each account window from its prefab and checks its wiring: buttons and popup lists must
 * name a message that a component on their receiver handles, and an input must mask its text
 * exactly when its object's name marks it as secret.
 */
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIInput.h"
#include "ngui/UIPopupList.h"
#include "player/login/AccountManager.h"

namespace {

using Index = MainUILogic::ChildIndex;

// Asks only the components on the target object itself, not its children; one without a message
// table is passed over.
bool Receives(const eng::Ref<eng::GameObject>& target, const std::string& message) {
  for (const auto& c : target->components()) {
    if (c->messageTable() && c->messageTable()->HasMessage(message)) return true;
  }
  return false;
}

// Every button and choice of the account windows reaches a handler; every password field masks.
TEST(AccountPrefabsTest, EveryButtonHasItsReceiverAndEveryPasswordFieldMasks) {
  LoginWorld world;
  for (const std::string& path :
       {std::string(AccountManager::CurAccountUIPrefab), std::string(AccountManager::LoginUIPrefab),
        std::string(AccountManager::ManageUIPrefab), std::string(AccountManager::RegisterUIPrefab),
        std::string(AccountManager::BindUIPrefab), WindowPrefabs::PathOf(Index::ChangeName),
        WindowPrefabs::PathOf(Index::BindAccount), WindowPrefabs::PathOf(Index::BindSuccess),
        WindowPrefabs::PathOf(Index::Register)}) {
    const auto window = eng::Object::Instantiate(eng::Prefabs::Find(path));
    // Stops the whole test, as the checks below dereference the window; their own failures let the
    // loop go on.
    ASSERT_TRUE(window) << path;
    const auto buttons = window->GetComponentsInChildren<UIButtonMessage>(true);
    // Without this, a window with no buttons would pass the loop below unchecked.
    EXPECT_FALSE(buttons.empty()) << path;
    for (const auto& click : buttons) {
      EXPECT_TRUE(Receives(click->target, click->functionName)) << path << ": " << click->functionName;
    }
    for (const auto& popup : window->GetComponentsInChildren<UIPopupList>(true)) {
      EXPECT_TRUE(Receives(popup->eventReceiver, popup->functionName)) << path << ": " << popup->functionName;
    }
    for (const auto& input : window->GetComponentsInChildren<UIInput>(true)) {
      // The match is a case-sensitive substring: "ConfirmInput" counts as secret, "passwordInput"
      // does not.
      const bool secret = input->gameObject()->name().find("Password") != std::string::npos ||
                          input->gameObject()->name().find("Confirm") != std::string::npos;
      // Equality fails both ways, so a plain field that masks is caught too.
      EXPECT_EQ(input->isPassword, secret) << path << ": " << input->gameObject()->name();
    }
  }
}

}  // namespace

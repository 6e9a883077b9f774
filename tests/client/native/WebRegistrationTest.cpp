/*
 * Follows a registration page's answer from the web view to the login form, and checks that a page
 * from another address cannot send one. Navigating to the close address is the signal: the web
 * view refuses the navigation, and when the page showing belongs to the account site the text
 * after '?' becomes the user name. The fixture wires the messages and installs the mediator before
 * a page is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "NativeTestSupport.h"
#include "core/roots/WebMediator.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Script.h"
#include "engine/test/World.h"
#include "ios/EngineView.h"
#include "ios/WebView.h"
#include "native/NativeBridge.h"
#include "player/login/AccountManager.h"

namespace {

constexpr const char* kSite = "http://127.0.0.1:18650";

// Records the user name the login form is given.
class NameSink : public eng::Script<NameSink> {
 public:
  static void Messages(eng::MessageTable<NameSink>& t) { t.On("setUserName", &NameSink::setUserName); }
  void setUserName(std::string name) { received = std::move(name); }
  std::string received;
};

// A login scene's account manager with stand-in forms, and the web view showing a page.
class WebRegistrationTest : public ::testing::Test {
 protected:
  WebRegistrationTest() {
    for (auto path : {AccountManager::LoginUIPrefab, AccountManager::RegisterUIPrefab})
      eng::Prefabs::Override(std::string(path),
                             [](eng::PrefabBuilder& b) { b.Root("Form")->AddComponent<NameSink>(); });
    NativeBridge::WireMessages();
    WebMediator::Install();
    manager = AccountManager::get_Instance();
    manager->ShowRegisterUI();
  }
  void Show(const std::string& page) {
    WebMediator::LoadUrl(page);
    WebMediator::Show();
    world.Step();
  }
  // Valid after Show has put the web view on screen; without a subview, at(0) throws.
  static ios::WebView& View() { return *ios::EngineView::Main().subviews().at(0); }

  eng::test::World world;
  // Members are built in order, so the site setting is written after the world exists and before
  // the constructor body asks for the manager.
  DeviceSettingsFolder folder{std::string("account_site=") + kSite + "\n"};
  eng::Ref<AccountManager> manager;
};

TEST_F(WebRegistrationTest, TheAccountSitesAnswerReachesTheLoginForm) {
  const std::string page = std::string(kSite) + "/webregister/form";
  Show(page);
  // False means the page did not move: the address is consumed as a message, and the current URL
  // stays the form's.
  EXPECT_FALSE(View().Navigate(std::string(kSite) + "/webregister/closeView?newuser"));
  EXPECT_EQ(View().currentUrl(), page);
  ASSERT_TRUE(manager->loginUI);
  EXPECT_TRUE(manager->loginUI->activeSelf());
  EXPECT_FALSE(manager->registerUI->activeSelf());
  EXPECT_EQ(manager->loginUI->GetComponent<NameSink>()->received, "newuser");
}

TEST_F(WebRegistrationTest, ANoticePageNavigatingToTheCloseAddressSendsNothingAndStays) {
  // Same host as the account site, another port. The close address itself is the genuine one, so
  // it is the page showing that decides.
  const std::string notice = "http://127.0.0.1:18651/notice.html";
  Show(notice);
  EXPECT_FALSE(View().Navigate(std::string(kSite) + "/webregister/closeView?forged"));
  EXPECT_EQ(View().currentUrl(), notice);
  // The login form was never created, which is stronger than being hidden.
  EXPECT_FALSE(manager->loginUI);
  EXPECT_TRUE(manager->registerUI->activeSelf());
}

}  // namespace

/*
 * Drives web registration from the login scene to the name field. The fixture points the account
 * site at a local address, shows the login form and taps its register button, so each test starts
 * with the register form open. The tests then make the web view navigate and run a few world steps
 * before looking at the forms.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "LoginWorld.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/WebMediator.h"
#include "engine/Transform.h"
#include "ios/EngineView.h"
#include "ios/WebView.h"
#include "native/NativeBridge.h"
#include "ngui/UIInput.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginSettings.h"
#include "player/login/VeloLogin.h"
#include "player/login/VeloRegister.h"

namespace web_registration_road_test {
namespace {

constexpr const char* kSite = "http://127.0.0.1:18650";

// The login scene's real forms over the web view of the phone stand-in, the account site of the
// device settings being the built-in registration page's site.
class WebRegistrationRoadTest : public ::testing::Test {
 protected:
  WebRegistrationRoadTest() {
    // Written before the login form is shown, so the pages opened later are built on kSite.
    std::ofstream(world.data() / "settings" / "device.txt") << "account_site=" << kSite << "\n";
    MediaPrefabs::Register();
    NativeBridge::WireMessages();
    WebMediator::Install();
    accounts = AccountManager::get_Instance();
    accounts->ShowLoginUI();
    world.Step();
    const auto found = accounts->loginUI->transform()->Find(VeloLogin::RegisterButtonChild);
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(found && world.Tap(found->gameObject()));
  }
  // Usable only once a web view has been added, as it takes the first subview.
  static ios::WebView& View() { return *ios::EngineView::Main().subviews().at(0); }
  void Settle() {
    for (int i = 0; i < 4; ++i) world.Step();
  }

  // Declared before accounts, so it is built first and destroyed last.
  LoginWorld world;
  eng::Ref<AccountManager> accounts;
};

TEST_F(WebRegistrationRoadTest, TheRegistrationPagesAnswerFillsTheLoginForm) {
  ASSERT_TRUE(accounts->registerUI && accounts->registerUI->activeSelf());
  const auto other = accounts->registerUI->transform()->Find(VeloRegister::RegisterOtherButtonChild);
  ASSERT_TRUE(other && world.Tap(other->gameObject()));
  Settle();
  const std::string page = LoginSettings::Get(LoginSettings::RegisterUrl);
  ASSERT_EQ(page.rfind(kSite, 0), 0u) << page;
  ASSERT_FALSE(View().loads().empty());
  EXPECT_EQ(View().loads().back(), page);

  // The address is refused as a page load; its text after the question mark becomes the login
  // name.
  EXPECT_FALSE(View().Navigate(std::string(kSite) + "/webregister/closeView?webhero@velo.com"));
  Settle();
  EXPECT_FALSE(MoskWebView::webBox);
  EXPECT_FALSE(accounts->registerUI->activeSelf());
  ASSERT_TRUE(accounts->loginUI->activeSelf());
  // As it came: a full name stays as it is.
  EXPECT_EQ(accounts->loginUI->GetComponent<VeloLogin>()->nameInput->text(), "webhero@velo.com");
}

TEST_F(WebRegistrationRoadTest, ANoticePageNavigatingToTheCloseAddressChangesNothing) {
  MoskWebView::ShowWebView("http://127.0.0.1:18651/notice.html", MoskWebView::webViewMode::PublicNotice);
  Settle();
  // The same close path as in the registration test, but the box was opened as a PublicNotice, so
  // it stays open and no name is filled in.
  EXPECT_FALSE(View().Navigate(std::string(kSite) + "/webregister/closeView?forged"));
  Settle();
  EXPECT_TRUE(MoskWebView::webBox);
  EXPECT_TRUE(accounts->registerUI->activeSelf());
  EXPECT_FALSE(accounts->loginUI->activeSelf());
  EXPECT_EQ(accounts->loginUI->GetComponent<VeloLogin>()->nameInput->text(), "");
}

}  // namespace
}  // namespace web_registration_road_test

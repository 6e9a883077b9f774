#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Libraries/MoskWebView.h"
#include "Libraries/WebViewPlugin.h"
#include "NativeTestSupport.h"
#include "engine/test/World.h"
#include "ios/EngineView.h"
#include "ios/ScriptMessages.h"
#include "ios/URLCache.h"
#include "ios/WebView.h"

namespace {

constexpr const char* kSite = "http://127.0.0.1:18650";

struct Sent {
  std::string object, method, text;
  bool operator==(const Sent&) const = default;
};

class WebViewPluginTest : public ::testing::Test {
 protected:
  WebViewPluginTest() {
    ios::ScriptMessages::SetHandler([this](const std::string& o, const std::string& m, const std::string& t) {
      sent.push_back({o, m, t});
    });
    WebViewPluginInstall();
  }
  static ios::WebView& View() { return *ios::EngineView::Main().subviews().at(0); }
  static std::string Poll() {
    char* text = WebViewPluginPollMessage();
    if (!text) return "(null)";
    std::string out(text);
    std::free(text);
    return out;
  }

  eng::test::World world;
  DeviceSettingsFolder folder{std::string("account_site=") + kSite + "\n"};
  std::vector<Sent> sent;
};

TEST_F(WebViewPluginTest, InstallMakesOneHiddenViewOverTheEngineView) {
  WebViewPluginInstall();
  ASSERT_EQ(ios::EngineView::Main().subviews().size(), 1u);
  EXPECT_TRUE(View().hidden);
  EXPECT_EQ(View().frame, ios::EngineView::Main().frame);
  WebViewPluginSetVisibility(true);
  EXPECT_FALSE(View().hidden);
  WebViewPluginMakeTransparentBackground();
  EXPECT_TRUE(View().clearBackground);
  EXPECT_FALSE(View().opaque);
}

TEST_F(WebViewPluginTest, MarginsInPixelsInsetTheViewInPoints) {
  struct Case {
    double scale;
    int left, top, right, bottom;
    ios::Rect frame;
  };
  const Case cases[] = {
      {2, 20, 40, 20, 40, {10, 20, 460, 280}},
      {1, 20, 40, 20, 40, {20, 40, 440, 240}},
      {2, 0, 0, 0, 0, {0, 0, 480, 320}},
      {2, 0, 132, 0, 0, {0, 66, 480, 254}},
      {2, 23, 114, 23, 141, {11.5, 57, 457, 192.5}},
  };
  for (const Case& c : cases) {
    ios::EngineView::Main().contentScaleFactor = c.scale;
    WebViewPluginSetMargins(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(View().frame, c.frame) << c.scale << " " << c.left << "," << c.top;
  }
  // The view's own origin shifts the frame; the size follows the screen.
  ios::EngineView::Main().frame = {5, 7, 100, 100};
  WebViewPluginSetMargins(20, 40, 20, 40);
  EXPECT_EQ(View().frame, (ios::Rect{15, 27, 460, 280}));
}

TEST_F(WebViewPluginTest, ALoadEmptiesTheCacheOnlyWhenAsked) {
  WebViewPluginLoadUrl("http://127.0.0.1:18650/a", false);
  EXPECT_EQ(ios::URLCache::clearCount(), 0);
  WebViewPluginLoadUrl("http://127.0.0.1:18650/b", true);
  EXPECT_EQ(ios::URLCache::clearCount(), 1);
  EXPECT_EQ(View().loads(), (std::vector<std::string>{"http://127.0.0.1:18650/a", "http://127.0.0.1:18650/b"}));
}

TEST_F(WebViewPluginTest, PollingAsksThePageAndGivesNullForNoMessage) {
  EXPECT_EQ(Poll(), "(null)");
  View().QueueScriptResult("");
  EXPECT_EQ(Poll(), "(null)");
  View().QueueScriptResult("close?a=1");
  EXPECT_EQ(Poll(), "close?a=1");
  EXPECT_EQ(View().evaluatedScripts(), std::vector<std::string>(3, "unityWebMediatorInstance.pollMessage()"));
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "UnityWebViewPlugin: close?a=1"), 1u);
}

TEST_F(WebViewPluginTest, TheRegistrationAnswerOfTheAccountSiteReachesTheAccountManager) {
  const std::string page = std::string(kSite) + "/webregister/form";
  WebViewPluginLoadUrl(page.c_str(), false);
  EXPECT_FALSE(View().Navigate(std::string(kSite) + "/webregister/closeView?newuser"));
  EXPECT_EQ(sent, (std::vector<Sent>{{"AccountManager", "otherRegFinish", "newuser"}}));
  EXPECT_EQ(View().currentUrl(), page);
  // Ordinary pages of the site load.
  EXPECT_TRUE(View().Navigate(std::string(kSite) + "/webregister/help"));
}

TEST_F(WebViewPluginTest, OtherPagesCannotForgeTheRegistrationAnswer) {
  const std::string close = std::string(kSite) + "/webregister/closeView?forged";
  // As a first load.
  WebViewPluginLoadUrl(close.c_str(), false);
  EXPECT_TRUE(View().loads().empty());
  for (const char* page : {"http://127.0.0.1:18651/notice.html", "https://127.0.0.1:18650/notice.html",
                           "http://localhost:18650/notice.html", "about:blank"}) {
    WebViewPluginLoadUrl(page, false);
    ASSERT_EQ(View().currentUrl(), page);
    EXPECT_FALSE(View().Navigate(close)) << page;
    EXPECT_EQ(View().currentUrl(), page);
  }
  EXPECT_TRUE(sent.empty());
}

TEST(MoskWebViewTest, SameOriginComparesSchemeHostAndPort) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"http://127.0.0.1:18650/a", "http://127.0.0.1:18650", true},
      {"HTTP://LOCALHOST/a", "http://localhost:80", true},
      {"http://127.0.0.1:18651/a", "http://127.0.0.1:18650", false},
      {"https://127.0.0.1:18650/a", "http://127.0.0.1:18650", false},
      {"http://127.0.0.1:18650@evil/a", "http://127.0.0.1:18650", false},
      {"", "http://127.0.0.1:18650", false},
  };
  for (const auto& [a, b, same] : cases) EXPECT_EQ(webviewplugin::MoskWebView::SameOrigin(a, b), same) << a;
}

TEST(WebViewPluginBeforeInstallTest, CallsDoNothing) {
  eng::test::World world;
  WebViewPluginLoadUrl("http://127.0.0.1/", true);
  WebViewPluginSetVisibility(true);
  WebViewPluginSetMargins(1, 2, 3, 4);
  WebViewPluginMakeTransparentBackground();
  EXPECT_EQ(WebViewPluginPollMessage(), nullptr);
  EXPECT_TRUE(ios::EngineView::Main().subviews().empty());
  EXPECT_EQ(ios::URLCache::clearCount(), 0);
}

}  // namespace

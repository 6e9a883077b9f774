/*
 * Drives the in-app browser through iOSSystem's calls and checks the view tree, the events its
 * listener hears and the loading time-out. A test creates the browser with createWebKit, reaches
 * its view through Kit() and then plays the page's part by hand, telling the page view to
 * navigate, start, finish or fail a load. Time passes by running the main run loop. The last tests
 * cover how the browser turns with the device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "ALSystemLib/iOSSystem.h"
#include "engine/test/World.h"
#include "ios/AppFolders.h"
#include "ios/DeviceHardware.h"
#include "ios/KeyWindow.h"
#include "ios/NotificationCenter.h"
#include "ios/RunLoop.h"

namespace {

// Writes each callback as one line of text in the order of arrival, so a test can compare the
// whole sequence at once.
class BrowserJournal : public ALSystem::WebKitListener {
 public:
  void onWebKitWillOpenURL(const std::string& previous, const std::string& next) override {
    events.push_back("will " + previous + " > " + next);
    // The stop is asked for from inside the announcement, while the navigation is still undecided.
    // It goes through the global system pointer, which the fixture must have set.
    if (stopInside) ALSystem::m_spALSystem->webKitStopOpenURL();
  }
  void onWebKitDidStartLoad() override { events.push_back("start"); }
  void onWebKitDidFinishLoad() override { events.push_back("finish"); }
  void onWebKitDidFailLoad(std::string description) override { events.push_back("fail " + description); }
  void onWebKitCancel() override { events.push_back("cancel"); }
  void onWebKitTimeOut() override { events.push_back("timeout"); }
  std::vector<std::string> events;
  bool stopInside = false;
};

// world_ is declared first, so it is built before the system and destroyed after it.
class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() { ALSystem::m_spALSystem = &system_; }
  // This body runs before system_ is destroyed, so the global pointer does not outlive the object
  // it names.
  ~BrowserTest() override { ALSystem::m_spALSystem = nullptr; }
  // Dereferences without a check: call it only between createWebKit and closeWebKit. A second
  // createWebKit replaces the view, so a reference kept from before it is stale.
  WebKit& Kit() { return *system_.webKit()->view(); }
  void Turn(double seconds) { ios::RunLoop::Main().Run(seconds); }

  eng::test::World world_;
  iOSSystem system_;
  BrowserJournal journal_;
};

TEST_F(BrowserTest, BarHeightIsATenthUpToTheDevicesLimit) {
  struct Case {
    ios::DeviceHardware::Idiom idiom;
    float height;
    double bar;
  };
  // A tenth of 480 is 48, which a phone cuts to 32 and a pad keeps. A tenth of 300 is 30 and
  // stands on both.
  for (const Case& c :
       {Case{ios::DeviceHardware::Idiom::Phone, 480, 32}, Case{ios::DeviceHardware::Idiom::Phone, 300, 30},
        Case{ios::DeviceHardware::Idiom::Pad, 480, 48}, Case{ios::DeviceHardware::Idiom::Pad, 300, 30}}) {
    // The idiom has to be set before the browser is created, since the frames are read right after
    // creation.
    ios::DeviceHardware::Current().idiom = c.idiom;
    system_.createWebKit(10, 20, 200, c.height, &journal_);
    EXPECT_EQ(Kit().navBar()->frame, (ios::Rect{10, 20, 200, c.bar})) << c.height;
    // The page takes what the bar leaves: on a phone with height 480 it starts at 20 + 32 = 52 and
    // is 448 high.
    EXPECT_EQ(Kit().m_webView()->frame, (ios::Rect{10, 20 + c.bar, 200, c.height - c.bar})) << "below the bar";
  }
}

TEST_F(BrowserTest, LayoutAndPlacement) {
  ios::KeyWindow::RootView().frame = {0, 0, 320, 480};
  // The flag before the listener makes the bar show only while loading. Such a bar takes no room
  // from the page, which keeps the full 300 x 200 instead of starting 20 lower.
  system_.createWebKit(0, 0, 300, 200, ALSystem::WK_OrientationNone, true, &journal_);
  EXPECT_EQ(Kit().frame, (ios::Rect{0, 0, 480, 320})) << "the root view turned sideways";
  EXPECT_TRUE(Kit().clearBackground);
  EXPECT_EQ(Kit().m_webView()->frame, (ios::Rect{0, 0, 300, 200})) << "the bar lies over the page";
  // An assertion, because the next lines index both subviews. The bar comes after the page and so
  // is drawn over it.
  ASSERT_EQ(Kit().subviews().size(), 2u);
  EXPECT_EQ(Kit().subviews()[0].get(), Kit().m_webView().get());
  EXPECT_EQ(Kit().subviews()[1].get(), Kit().navBar().get());
  EXPECT_TRUE(Kit().HUD()->hidden);
  EXPECT_EQ(Kit().HUD()->label(), "Loading...");
  // The loading overlay belongs to the page view, which is why the browser itself has just two
  // subviews.
  EXPECT_EQ(Kit().HUD()->superview(), Kit().m_webView().get());
  ASSERT_EQ(Kit().navBar()->items.size(), 1u);
  EXPECT_EQ(Kit().navBar()->items[0]->leftBarButtonItem->systemItem(), ios::BarButtonItem::kCancel);
  EXPECT_EQ(Kit().superview(), &ios::KeyWindow::RootView());

  system_.createWebKit(0, 0, 300, 200, ALSystem::WK_OrientationLandscapeLeft, false, &journal_);
  EXPECT_EQ(Kit().superview(), &ios::KeyWindow::Window()) << "a turning browser sits on the window";
}

TEST_F(BrowserTest, ASecondCreateClosesTheFirst) {
  system_.createWebKit(0, 0, 100, 100, &journal_);
  // A weak pointer does not keep the view alive, so its expiry proves that neither the system nor
  // the root view still holds the first browser.
  std::weak_ptr<ios::View> first = Kit().weak_from_this();
  system_.createWebKit(0, 0, 100, 100, &journal_);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(ios::KeyWindow::RootView().subviews().size(), 1u);
  system_.closeWebKit();
  EXPECT_EQ(system_.webKit(), nullptr);
  EXPECT_TRUE(ios::KeyWindow::RootView().subviews().empty());
}

TEST_F(BrowserTest, NavigationIsAnnouncedAndStopsForGoodAfterStop) {
  system_.createWebKit(0, 0, 100, 100, &journal_);
  system_.webKitOpenURL("http://127.0.0.1/a");
  EXPECT_EQ(Kit().m_webView()->loads(), std::vector<std::string>{"http://127.0.0.1/a"});
  // Navigate plays a link followed in the page; its result tells whether the browser allowed it.
  EXPECT_TRUE(Kit().m_webView()->Navigate("http://127.0.0.1/link"));
  // The stop is not used up by one navigation: the address opened next and the link after it are
  // both refused, though both are still announced and the target still changes.
  system_.webKitStopOpenURL();
  system_.webKitOpenURL("http://127.0.0.1/b");
  EXPECT_EQ(Kit().targetURL(), "http://127.0.0.1/b");
  EXPECT_FALSE(Kit().m_webView()->Navigate("http://127.0.0.1/other"));
  // The two loads are the first address and the link allowed before the stop.
  EXPECT_EQ(Kit().m_webView()->loads().size(), 2u) << "refused";
  // An address opened by code is the target before the load is asked for, so it is also the
  // "previous" one; a link the page follows has the page's address before it.
  EXPECT_EQ(journal_.events,
            (std::vector<std::string>{
                "will http://127.0.0.1/a > http://127.0.0.1/a", "will http://127.0.0.1/a > http://127.0.0.1/link",
                "will http://127.0.0.1/b > http://127.0.0.1/b", "will http://127.0.0.1/b > http://127.0.0.1/other"}));
}

// The listener is told before the decision is made, so a stop from inside the callback already
// holds for that same navigation.
TEST_F(BrowserTest, AListenerCanRefuseTheNavigationItIsToldOf) {
  journal_.stopInside = true;
  system_.createWebKit(0, 0, 100, 100, &journal_);
  system_.webKitOpenURL("http://127.0.0.1/a");
  EXPECT_TRUE(Kit().m_webView()->loads().empty());
}

// With a null listener the target is still recorded, but the page is not allowed to load it.
TEST_F(BrowserTest, WithoutAListenerNothingLoads) {
  system_.createWebKit(0, 0, 100, 100, nullptr);
  system_.webKitOpenURL("http://127.0.0.1/a");
  EXPECT_EQ(Kit().targetURL(), "http://127.0.0.1/a");
  EXPECT_TRUE(Kit().m_webView()->loads().empty());
}

TEST_F(BrowserTest, LoadCycleOverlayAndTheFiftySecondTimeOut) {
  system_.createWebKit(0, 0, 100, 100, &journal_);
  EXPECT_EQ(Kit().loadingTimeOut(), 50);
  Kit().m_webView()->StartLoad();
  EXPECT_FALSE(Kit().HUD()->hidden);
  Kit().m_webView()->FinishLoad();
  EXPECT_TRUE(Kit().HUD()->hidden);
  // Sixty seconds is past the limit of 50, so a timer left running by the finished load would have
  // written an event.
  Turn(60);
  EXPECT_EQ(journal_.events, (std::vector<std::string>{"start", "finish"})) << "a finished load has no time-out";

  Kit().m_webView()->StartLoad();
  Turn(30);
  Kit().m_webView()->StartLoad();  // restarts the time-out
  // This is 79.9 seconds after the first start but 49.9 after the second, so silence here shows
  // that the second start replaced the first timer. The next 0.2 seconds cross the limit.
  Turn(49.9);
  EXPECT_EQ(journal_.events.back(), "start");
  Turn(0.2);
  EXPECT_EQ(journal_.events.back(), "timeout");
  // The time-out also stops the page's load, hides the overlay and sets the timer back to 0.
  EXPECT_EQ(Kit().m_webView()->stopLoadingCount(), 1);
  EXPECT_TRUE(Kit().HUD()->hidden);
  EXPECT_EQ(Kit().timer(), 0u);

  Kit().m_webView()->StartLoad();
  Kit().m_webView()->FailLoad("The request timed out.");
  // A failed load must cancel its timer too, or "timeout" would be the last event.
  Turn(60);
  EXPECT_EQ(journal_.events.back(), "fail The request timed out.");
}

TEST_F(BrowserTest, TheTimeOutComesFromTheConfigurationOrTheSetter) {
  // The file has to exist before createWebKit, as the new browser already reports the limit taken
  // from it.
  std::ofstream(ios::AppFolders::Bundle() + "/ALSystemConfig.plist")
      << "<plist version=\"1.0\"><dict><key>loadingTimeOut</key><integer>5</integer></dict></plist>";
  system_.createWebKit(0, 0, 100, 100, &journal_);
  EXPECT_EQ(Kit().loadingTimeOut(), 5);
  Kit().m_webView()->StartLoad();
  Turn(5.1);
  EXPECT_EQ(journal_.events.back(), "timeout");
  // The setter works on the open browser and governs the next load: 2.1 seconds are now enough,
  // where the configured 5 would not have run out.
  system_.webKitSetLoadingTimeOut(2);
  Kit().m_webView()->StartLoad();
  Turn(2.1);
  EXPECT_EQ(journal_.events, (std::vector<std::string>{"start", "timeout", "start", "timeout"}));
}

TEST_F(BrowserTest, CancelStopsTheTimeOutAndKeepsTheBrowserOpen) {
  system_.createWebKit(0, 0, 100, 100, &journal_);
  Kit().m_webView()->StartLoad();
  // Pressing Cancel ends the timer and tells the listener, but closing the browser is left to the
  // caller.
  Kit().navBar()->items[0]->leftBarButtonItem->Press();
  Turn(60);
  EXPECT_EQ(journal_.events, (std::vector<std::string>{"start", "cancel"}));
  ASSERT_NE(system_.webKit()->view(), nullptr);
  EXPECT_EQ(Kit().superview(), &ios::KeyWindow::RootView());
}

TEST_F(BrowserTest, ABarShownOnlyWhileLoading) {
  system_.createWebKit(0, 0, 100, 100, ALSystem::WK_OrientationNone, true, &journal_);
  EXPECT_FALSE(Kit().navBar()->hidden) << "visible at first";
  Kit().m_webView()->StartLoad();
  Kit().m_webView()->FinishLoad();
  EXPECT_TRUE(Kit().navBar()->hidden);
  EXPECT_TRUE(Kit().m_bIsNavBarHidden());
  Kit().m_webView()->StartLoad();
  EXPECT_FALSE(Kit().navBar()->hidden);
  Kit().m_webView()->FailLoad("x");
  EXPECT_FALSE(Kit().navBar()->hidden) << "a failed load leaves the bar";
  EXPECT_EQ(Kit().m_webView()->frame, (ios::Rect{0, 0, 100, 100})) << "the page keeps its frame";
  // Hiding and showing by call work at once, with no load going on.
  system_.webKitHideNavigationBar();
  EXPECT_TRUE(Kit().navBar()->hidden);
  system_.webKitShowNavigationBar();
  EXPECT_FALSE(Kit().navBar()->hidden);
}

TEST_F(BrowserTest, TurnsOnTheOrientationEventOnlyOnceSubscribed) {
  using ios::KeyWindow;
  system_.createWebKit(0, 0, 100, 100, ALSystem::WK_OrientationPortrait, false, &journal_);
  auto post = [] { ios::NotificationCenter::Default().Post(ios::NotificationCenter::kOrientationChanged); };
  ios::DeviceHardware::Current().orientation = 3;
  KeyWindow::StatusBarOrientation() = KeyWindow::kLandscapeRight;
  post();
  EXPECT_EQ(Kit().transform, ios::View::Transform{}) << "nothing subscribes by itself";

  // The turning needs this explicit subscription; the same post before it left the transform
  // alone.
  Kit().addObservers();
  post();
  EXPECT_DOUBLE_EQ(Kit().transform.rotation, -std::numbers::pi / 2);
  // A turn sets the angle and shrinks the view to a thousandth, then an animation brings it back
  // to full size within a quarter of a second of run loop time.
  EXPECT_DOUBLE_EQ(Kit().transform.scale, 0.001);
  Turn(0.25);
  EXPECT_DOUBLE_EQ(Kit().transform.scale, 1);
  EXPECT_DOUBLE_EQ(Kit().frame.x + Kit().frame.width / 2, ios::DeviceHardware::Current().screenWidth / 2)
      << "centred on the screen";

  // Reset first, so that a turn caused by the next post would show.
  Kit().transform = {};
  ios::DeviceHardware::Current().orientation = 1;
  post();
  EXPECT_EQ(Kit().transform, ios::View::Transform{}) << "a device in portrait does not turn it";
  Kit().removeObservers();
}

TEST_F(BrowserTest, TurningAnglesByStatusBarAndTarget) {
  using ios::KeyWindow;
  constexpr double kQ = std::numbers::pi / 2;
  system_.createWebKit(0, 0, 100, 100, ALSystem::WK_OrientationPortrait, false, &journal_);
  // The device stays in landscape for the whole table, so only the status bar and the target
  // decide the outcome.
  ios::DeviceHardware::Current().orientation = 4;
  struct Case {
    int status;
    int target;
    bool turns;
    double angle;
  };
  // The two landscape states, 3 and 4, give opposite angles for the same portrait target. Going
  // from one landscape to the other keeps angle 0 but still plays the shrink. The same state, a
  // portrait status bar or target 0 does nothing.
  for (const Case& c :
       {Case{4, 1, true, kQ}, Case{4, 2, true, -kQ}, Case{4, 3, true, 0}, Case{3, 1, true, -kQ}, Case{3, 2, true, kQ},
        Case{3, 4, true, 0}, Case{3, 3, false, 0}, Case{1, 3, false, 0}, Case{4, 0, false, 0}}) {
    // No turn yields this transform, so finding it unchanged proves that the view was not touched.
    Kit().transform = {9, 9};
    KeyWindow::StatusBarOrientation() = c.status;
    Kit().rotateViewToOrientation(c.target);
    if (c.turns) {
      EXPECT_EQ(Kit().transform, (ios::View::Transform{c.angle, 0.001})) << c.status << " " << c.target;
    } else {
      EXPECT_EQ(Kit().transform, (ios::View::Transform{9, 9})) << c.status << " " << c.target;
    }
  }
}

}  // namespace

/*
 * Opens web boxes through MoskWebView and checks both ends: the box object under the main camera
 * and the native view it drives through WebMediator. Margins reach the native view during the
 * call, while loads, showing and hiding arrive in the next world step, so the tests step the world
 * before reading those. The fixture's Fresh gives each test, and each row of the mode table, a new
 * world with prefabs, a tagged camera and an installed web view. A test that depends on the device
 * generation sets it before opening the box or asking for a rectangle.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CoreTestWorld.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WebMediator.h"
#include "core/roots/WebViewBox.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/iPhoneSettings.h"
#include "ios/EngineView.h"
#include "ios/WebView.h"

namespace {

struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Margins&) const = default;
};

// What reached the native web view, read from the phone stand-in.
struct Native {
  static ios::WebView* View() {
    // The first subview is taken as the web view. Before Install there is none, and the null lets
    // visible() and loads() still answer, with false and an empty list.
    const auto& views = ios::EngineView::Main().subviews();
    return views.empty() ? nullptr : views.front().get();
  }
  static int installCount() { return static_cast<int>(ios::EngineView::Main().subviews().size()); }
  static bool visible() { return View() && !View()->hidden; }
  static std::vector<std::string> loads() { return View() ? View()->loads() : std::vector<std::string>{}; }
  // The margins in pixels, back from the frame the plug-in gave the view.
  static Margins margins() {
    // Undoes the plug-in's division by the scale; a view must be installed. For a 480 by 320
    // screen at scale 2, the frame {10, 20, 460, 280} gives left 20, top 40, right (480 - 460) * 2
    // - 20 = 20 and bottom (320 - 280) * 2 - 40 = 40.
    const ios::EngineView& root = ios::EngineView::Main();
    const ios::Rect f = View()->frame;
    const double s = root.contentScaleFactor;
    const int left = static_cast<int>(f.x * s), top = static_cast<int>(f.y * s);
    return {left, top, static_cast<int>((root.screenBounds.width - f.width) * s) - left,
            static_cast<int>((root.screenBounds.height - f.height) * s) - top};
  }
};
using Mode = MoskWebView::webViewMode;

class WebViewBoxTest : public ::testing::Test {
 protected:
  WebViewBoxTest() { Fresh(); }

  void Fresh() {
    world_.reset();
    world_.emplace();
    MediaPrefabs::Register();
    camera_ = eng::GameObject::Create("Main Camera");
    // Camera::main() looks for this tag, and LiveBoxes starts its search from that camera.
    camera_->SetTag(eng::Camera::kMainCameraTag);
    camera_->AddComponent<eng::Camera>();
    WebMediator::Install();
  }
  CoreTestWorld& world() { return *world_; }
  eng::Ref<eng::GameObject> camera() const { return camera_; }

  // Needs an open box: webBox is followed without a check, so a test that expects it to be gone
  // must test webBox itself.
  static eng::Ref<WebViewBox> Box() { return MoskWebView::webBox->GetComponent<WebViewBox>(); }
  static std::string LastLoad() { return Native::loads().empty() ? std::string() : Native::loads().back(); }
  // Looks only at direct children of the main camera, which is where ShowWebView puts a box, and
  // counts those that carry the component.
  static size_t LiveBoxes() {
    size_t n = 0;
    auto parent = eng::Camera::main()->transform();
    for (int i = 0; i < parent->childCount(); ++i) n += parent->GetChild(i)->GetComponent<WebViewBox>() ? 1 : 0;
    return n;
  }

 private:
  std::optional<CoreTestWorld> world_;
  eng::Ref<eng::GameObject> camera_;
};

TEST_F(WebViewBoxTest, EachModeLoadsThePageWithTheMarginsAndFrameOfTheDevice) {
  struct Case {
    Mode mode;
    int generation;
    Margins margins;  // left, top, right, bottom
    const char* frame;
  };
  // The mode alone picks the frame, while the margins depend on mode and generation together. The
  // last row shows the difference: generation 14 gives the notice page the same margins as the
  // strategy page has on 13, yet the notice frame is the one shown.
  const Case cases[] = {
      {Mode::Default, 12, {0, 132, 0, 0}, MediaPrefabs::DefaultFrameName},
      {Mode::Default, 16, {0, 132, 0, 0}, MediaPrefabs::DefaultFrameName},
      {Mode::Default, 13, {0, 66, 0, 0}, MediaPrefabs::DefaultFrameName},
      {Mode::Default, 0, {0, 66, 0, 0}, MediaPrefabs::DefaultFrameName},
      {Mode::Rauder, 1, {23, 114, 23, 141}, MediaPrefabs::StrategyFrameName},
      {Mode::Rauder, 6, {23, 114, 23, 141}, MediaPrefabs::StrategyFrameName},
      {Mode::Rauder, 9, {46, 229, 46, 282}, MediaPrefabs::StrategyFrameName},
      {Mode::Rauder, 13, {46, 317, 46, 370}, MediaPrefabs::StrategyFrameName},
      {Mode::Rauder, 0, {46, 317, 46, 370}, MediaPrefabs::StrategyFrameName},
      {Mode::Rauder, 17, {46, 317, 46, 370}, MediaPrefabs::StrategyFrameName},
      {Mode::PublicNotice, 7, {110, 261, 110, 314}, MediaPrefabs::NoticeFrameName},
      {Mode::PublicNotice, 15, {110, 261, 110, 314}, MediaPrefabs::NoticeFrameName},
      {Mode::PublicNotice, 16, {220, 522, 220, 628}, MediaPrefabs::NoticeFrameName},
      {Mode::PublicNotice, 14, {46, 317, 46, 370}, MediaPrefabs::NoticeFrameName},
  };
  for (const auto& c : cases) {
    // A new world per row, so that neither the loads nor the open box of the row before can
    // satisfy the checks.
    Fresh();
    eng::iPhoneSettings::SetGeneration(c.generation);
    const std::string label =
        "mode " + std::to_string(static_cast<int>(c.mode)) + " generation " + std::to_string(c.generation);
    MoskWebView::ShowWebView("http://pages/x", c.mode);
    // Read before the step on purpose, because margins do not wait for the hand-over as the load
    // and the showing do.
    EXPECT_EQ(Native::margins(), c.margins) << label;
    world().Step();
    EXPECT_EQ(LastLoad(), "http://pages/x") << label;
    EXPECT_TRUE(Native::visible()) << label;
    auto root = MoskWebView::webBox;
    // Exactly one of the three frames may be active, so the other two are checked to be off as
    // well.
    for (const char* frame :
         {MediaPrefabs::DefaultFrameName, MediaPrefabs::NoticeFrameName, MediaPrefabs::StrategyFrameName})
      EXPECT_EQ(root->transform()->Find(frame)->gameObject()->activeSelf(), std::string(frame) == c.frame)
          << label << " " << frame;
  }
}

TEST_F(WebViewBoxTest, TheBoxSitsUnderTheMainCameraAndTheUrlOnlyOverloadIsTheDefaultPage) {
  eng::iPhoneSettings::SetGeneration(12);
  MoskWebView::ShowWebView("http://pages/account");
  auto t = MoskWebView::webBox->transform();
  EXPECT_EQ(t->parent(), camera()->transform());
  EXPECT_EQ(t->localPosition(), (eng::Vector3{0, 0, -70}));
  EXPECT_EQ(t->localScale(), (eng::Vector3{1, 1, 1}));
  EXPECT_EQ(Box()->url, "http://pages/account");
  // A top of 132 with no other margin is the Default row for generation 12 in the table above,
  // which ties the overload to that mode.
  EXPECT_EQ(Native::margins(), (Margins{0, 132, 0, 0}));
}

TEST_F(WebViewBoxTest, ASecondBoxInTheSameFrameLeavesOneShowingTheSecondAddress) {
  MoskWebView::ShowWebView("http://pages/first", Mode::Rauder);
  MoskWebView::ShowWebView("http://pages/second", Mode::PublicNotice);
  // A box that goes away hides the web view and loads the blank page. The steps let the first box
  // go, and the checks show that its farewell does not override the second box's page.
  world().Steps(2);
  EXPECT_EQ(LiveBoxes(), 1u);
  EXPECT_TRUE(Native::visible());
  EXPECT_EQ(LastLoad(), "http://pages/second");
  EXPECT_TRUE(MoskWebView::webBox->transform()->Find(MediaPrefabs::NoticeFrameName)->gameObject()->activeSelf());
}

TEST_F(WebViewBoxTest, ClosingHidesTheWebViewAtOnceAndLoadsTheBlankPage) {
  MoskWebView::ShowWebView("http://pages/notice", Mode::PublicNotice);
  world().Step();
  ASSERT_TRUE(Native::visible());
  // Copied before the tap, which empties webBox at once; the copy shows later that the object
  // itself was destroyed.
  auto box = MoskWebView::webBox;
  ASSERT_TRUE(world().Tap(box->transform()->Find(MediaPrefabs::CloseButtonName)->gameObject()));
  EXPECT_FALSE(WebMediator::instance()->visibility);
  EXPECT_FALSE(MoskWebView::webBox);
  world().Step();
  EXPECT_FALSE(Native::visible());
  EXPECT_EQ(LastLoad(), WebViewBox::BlankPage);
  EXPECT_FALSE(box);
  EXPECT_EQ(Native::installCount(), 1);
}

TEST_F(WebViewBoxTest, DestroyingTheBoxHidesTheWebView) {
  MoskWebView::ShowWebView("http://pages/strategy", Mode::Rauder);
  world().Step();
  // The box is a child of the camera and goes with it. The first step carries out the destruction,
  // and the second hands the resulting hide and blank page to the native view.
  eng::Object::Destroy(camera());  // as the scene's unload does
  world().Step();
  EXPECT_FALSE(MoskWebView::webBox);
  world().Step();
  EXPECT_FALSE(Native::visible());
  EXPECT_EQ(LastLoad(), WebViewBox::BlankPage);
  // The web view stays installed for the next box.
  EXPECT_TRUE(WebMediator::instance());
}

TEST_F(WebViewBoxTest, AnUnknownModeOpensTheBoxWithoutLoadingOrShowing) {
  // 3 is outside the modes, so the box object opens but nothing is loaded and the view stays
  // hidden.
  MoskWebView::ShowWebView("http://pages/x", static_cast<Mode>(3));
  world().Step();
  ASSERT_TRUE(MoskWebView::webBox);
  EXPECT_TRUE(Native::loads().empty());
  EXPECT_FALSE(Native::visible());

  // An unknown type still stores the address, but turns on neither of the frames checked here and
  // asks for no load.
  Box()->OpenWebWinow(static_cast<WebViewBox::WebViewType>(-1), "http://pages/y");
  world().Step();
  EXPECT_EQ(Box()->url, "http://pages/y");
  EXPECT_FALSE(Box()->defaultFrame->activeSelf());
  EXPECT_FALSE(Box()->noticeFrame->activeSelf());
  EXPECT_TRUE(Native::loads().empty());
}

TEST_F(WebViewBoxTest, APrefabWithoutTheComponentStaysOpenWithoutAWebView) {
  // Replaces the prefab under its full resource path with a bare root, so the box is created but
  // has no WebViewBox to open a page with.
  eng::Prefabs::Override(std::string(ResourceManager::PopUpFolder) + MoskWebView::WebBoxPrefab,
                         [](eng::PrefabBuilder& b) { b.Root("Bare"); });
  MoskWebView::ShowWebView("http://pages/x", Mode::Rauder);
  world().Step();
  EXPECT_TRUE(MoskWebView::webBox);
  EXPECT_TRUE(Native::loads().empty());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "has no WebViewBox"), 1u);
}

TEST_F(WebViewBoxTest, MediatorHandsOverTheLastWishOfAFrame) {
  // Shown by hand: a hand-over of the hidden state would show.
  Native::View()->hidden = false;
  WebMediator::LoadUrl("http://a");
  WebMediator::LoadUrl("http://b");
  WebMediator::Show();
  WebMediator::Hide();
  WebMediator::SetMargin(20, 40, 20, 40);
  EXPECT_EQ(Native::margins(), (Margins{20, 40, 20, 40}));
  world().Step();
  ASSERT_EQ(Native::loads().size(), 1u);
  EXPECT_EQ(LastLoad(), "http://b");
  EXPECT_FALSE(Native::View()->hidden);
  // A step without a new request must not load again: the wish is used up once handed over.
  world().Step();
  EXPECT_EQ(Native::loads().size(), 1u);
  // Installing again keeps the existing view instead of adding a second subview.
  WebMediator::Install();
  EXPECT_EQ(Native::installCount(), 1);
}

TEST_F(WebViewBoxTest, RectangleTableAndCentredNoticeWindow) {
  // Pairs outside the table, such as height type 5 or view type 3, give a rectangle of zeros
  // rather than a neighbouring entry.
  const std::pair<std::pair<WebViewBox::WebViewHeightType, WebViewBox::WebViewType>, WebViewBox::Rect> cases[] = {
      {{WebViewBox::WebViewHeightType::Small, WebViewBox::WebViewType::Default}, {0, 66, 0, 0}},
      {{WebViewBox::WebViewHeightType::RetinaPad, WebViewBox::WebViewType::Default}, {0, 132, 0, 0}},
      {{WebViewBox::WebViewHeightType::Tall, WebViewBox::WebViewType::Rauder}, {73, 362, 73, 418}},
      {{WebViewBox::WebViewHeightType::RetinaPad, WebViewBox::WebViewType::Rauder}, {274, 612, 274, 724}},
      {{static_cast<WebViewBox::WebViewHeightType>(5), WebViewBox::WebViewType::Rauder}, {}},
      {{WebViewBox::WebViewHeightType::Small, static_cast<WebViewBox::WebViewType>(3)}, {}},
  };
  for (const auto& [key, rect] : cases)
    EXPECT_EQ(WebViewBox::GetWebViewRect(key.first, key.second), rect)
        << static_cast<int>(key.first) << "/" << static_cast<int>(key.second);

  // Odd sizes show which halves are whole: the top is exact, left and bottom are not.
  Fresh();
  // Half of 1025 is taken as 512 and half of 769 as 384 for the bottom but 384.5 for the top. So
  // left and right are 237, the top is 148 and the bottom 147.5.
  eng::Screen::SetResolution(1025, 769);
  eng::iPhoneSettings::SetGeneration(13);
  EXPECT_EQ(WebViewBox::GetWebViewRect(WebViewBox::WebViewHeightType::Small, WebViewBox::WebViewType::PublicNotice),
            (WebViewBox::Rect{512 - 275, 384.5f - 236.5f, 512 - 275, 384 - 236.5f}));
  Fresh();
  eng::Screen::SetResolution(2048, 1536);
  eng::iPhoneSettings::SetGeneration(12);
  // The window's half sizes are doubled here, from 275 and 236.5 to 550 and 473, which leaves 474
  // at the sides and 295 above and below.
  EXPECT_EQ(WebViewBox::GetWebViewRect(WebViewBox::WebViewHeightType::Pad, WebViewBox::WebViewType::PublicNotice),
            (WebViewBox::Rect{1024 - 550, 768 - 473, 1024 - 550, 768 - 473}));
  // Numbers outside the class table count as class 3, with rate 1.
  Fresh();
  eng::iPhoneSettings::SetGeneration(40);
  EXPECT_EQ(WebViewBox::GetCurrentHeightTyp(), WebViewBox::WebViewHeightType::Pad);
  EXPECT_FLOAT_EQ(WebViewBox::GetReallyRate(), 1.0f);
}

// Uses no fixture because the fixture's constructor would install the web view. The two calls each
// log one warning and are dropped, so the step has nothing to load.
TEST(WebMediatorTest, CallsBeforeInstallOnlyWarn) {
  CoreTestWorld world;
  WebMediator::LoadUrl("http://a");
  WebMediator::Show();
  world.Step();
  EXPECT_TRUE(Native::loads().empty());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "before the web view is installed"), 2u);
}

}  // namespace

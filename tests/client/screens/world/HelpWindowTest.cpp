/*
 * Logs a player in against a local game server, opens the more menu from the bottom bar, taps its
 * entries and checks which window, web page or stored setting results. OpenMenu goes back to the
 * main window before it taps, so a test can call it again from whatever window the last tap left
 * open. The fixture's Tap runs one more step after the tap, and results are read after that step.
 * Much of what is checked lives in singletons and statics, such as the player object, PlayerPrefs,
 * the web box and the account manager, and the tests also set some of these by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MenuWorld.h"
#include "core/SceneNames.h"
#include "core/roots/AudioManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/WebViewBox.h"
#include "engine/Application.h"
#include "engine/AudioLog.h"
#include "engine/PlayerPrefs.h"
#include "player/login/AccountInfo.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginSettings.h"
#include "protocol/net/HTTPClientAPI.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/HelpWindowController.h"
#include "screens/world/RaiderWindowController.h"
#include "screens/world/SystemSetController.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Index = MainUILogic::ChildIndex;
using Help = HelpWindowController;

// Logged in over loopback with the main scene up; the more menu opened from the bottom bar.
class HelpWindowTest : public ::testing::Test {
 protected:
  // The player is put on the server first, because LogIn names it by the id that PutPlayer
  // returns. A fatal failure here keeps the test body from running, so the tests can take a
  // finished login for granted.
  void SetUp() override {
    Player me = world.server.NewPlayer();
    me.name = "Helper";
    me.finishStep = 900;
    me.team = {me.AddCard(1001)};
    self = world.server.PutPlayer(me);
    ASSERT_TRUE(world.LogIn(self));
  }
  // Gives an empty Ref when the help window was not created. The tap is checked with EXPECT
  // because gtest's ASSERT macros work only in functions returning void.
  eng::Ref<Help> OpenMenu() {
    WorldScreensWorld::MainRoot()->ReturnToMainUI();
    world.Step();
    EXPECT_TRUE(
        world.Tap(MenuWorld::ChildOf(WorldScreensWorld::Bar()->bottomBarParts[1], MainController::HelpButtonChild)));
    world.Step();
    const auto window = WorldScreensWorld::MainRoot()->getController(Index::Help);
    return window ? window->GetComponent<Help>() : eng::Ref<Help>();
  }
  // Steps the world even when the tap missed, and hands the miss back to the caller, who asserts
  // on it.
  bool Tap(const eng::Ref<eng::GameObject>& window, std::string_view child) {
    const bool tapped = world.Tap(MenuWorld::ChildOf(window, child));
    world.Step();
    return tapped;
  }
  static Index Current() { return WorldScreensWorld::MainRoot()->getCurrentWindowIndex(); }
  // Empty while no web box is open, so a true Page() also says that a page is showing.
  static eng::Ref<WebViewBox> Page() {
    return MoskWebView::webBox ? MoskWebView::webBox->GetComponent<WebViewBox>() : eng::Ref<WebViewBox>();
  }

  MenuWorld world;
  int64_t self = 0;
};

TEST_F(HelpWindowTest, TheGiftEntryShowsOnlyWhenSwitchedOnAndOpensTheWidget) {
  // The value 2 tells "equal to 1" from "not zero": the entry must stay hidden for it. The switch
  // is set before the menu is opened, in each round anew.
  for (const auto& [on, shown] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}}) {
    Obj_MyselfPlayer::GetMe()->giftIsOn = on;
    const auto menu = OpenMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->giftButton->activeSelf(), shown) << on;
  }
  // The loop ended with 2, which hides the entry, so it is switched on and the menu opened again
  // before the tap.
  Obj_MyselfPlayer::GetMe()->giftIsOn = 1;
  const auto menu = OpenMenu();
  ASSERT_TRUE(Tap(menu->gameObject(), Help::GiftButtonChild));
  // The widget is looked for among the menu's own children, and exactly one may be there after one
  // tap.
  EXPECT_EQ(menu->GetComponentsInChildren<GiftWindow>().size(), 1u);
  // Off the PP channel the entries keep the window's layout.
  EXPECT_FALSE(menu->userCentreButton->activeSelf());
  EXPECT_EQ(menu->menuButtonA->transform()->localPosition().y, 0.0f);
}

TEST_F(HelpWindowTest, ThePPChannelShowsItsUserCentreAndMovesTheColumn) {
  std::filesystem::create_directories(world.data() / "settings");
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the menu opens.
  std::ofstream(world.data() / "settings" / "device.txt") << "channel_id=12\n";
  // The platform is process-wide. It is changed only while the menu opens and put back before the
  // first ASSERT, so a failure below cannot leave later tests running as an iPhone.
  eng::Application::SetPlatform(eng::RuntimePlatform::IPhonePlayer);
  const auto menu = OpenMenu();
  eng::Application::SetPlatform(eng::RuntimePlatform::LinuxPlayer);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->userCentreButton->activeSelf());
  EXPECT_EQ(menu->userCentreButton->transform()->localPosition().y, Help::kPPUserCentre.y);
  EXPECT_EQ(menu->menuButtonA->transform()->localPosition().y, Help::kPPMenuA.y);
  EXPECT_EQ(menu->menuButtonB->transform()->localPosition().y, Help::kPPMenuB.y);
}

TEST_F(HelpWindowTest, SettingsAreSavedToTheirKeysAndCancelKeepsThem) {
  using S = SystemSetController;
  ASSERT_TRUE(Tap(OpenMenu()->gameObject(), Help::SystemSetButtonChild));
  ASSERT_EQ(Current(), Index::SystemSet);
  // This one reference serves the whole test: the window is closed and opened again below, and the
  // checkboxes are read from the same controller each time.
  auto set = WorldScreensWorld::MainRoot()->getController(Index::SystemSet)->GetComponent<S>();
  // AudioManager's first run wrote both keys on.
  EXPECT_TRUE(set->musicCheckbox->isChecked());
  EXPECT_TRUE(set->soundCheckbox->isChecked());
  // The audio log keeps growing, so the number of starts is compared with a count taken before
  // each save and not with a fixed number.
  const auto musicStarts = [] {
    size_t n = 0;
    for (const auto& e : eng::AudioLog::Entries())
      n += e.clip == SoundResource::ToString(SoundResource::MainSceneMusic);
    return n;
  };
  struct Case {
    bool music, sound;
  };
  // Both settings begin on. The first case turns only music off, the second turns music on and
  // sound off, and the last leaves both on, which the cancel check after the loop relies on.
  for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
    const size_t before = musicStarts();
    set->musicCheckbox->SetIsChecked(c.music);
    set->soundCheckbox->SetIsChecked(c.sound);
    ASSERT_TRUE(Tap(set->gameObject(), S::SaveButtonChild));
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1), c.music ? 1 : 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(AudioManager::SoundSettingKey, -1), c.sound ? 1 : 0);
    // Music restarts on saving only when on, even when it already played.
    EXPECT_EQ(musicStarts(), before + (c.music ? 1 : 0));
    EXPECT_EQ(Current(), Index::Help);
    // Opening the window again shows that the boxes follow the saved values, and also leaves it
    // open for the next round.
    ASSERT_TRUE(Tap(OpenMenu()->gameObject(), Help::SystemSetButtonChild));
    EXPECT_EQ(set->musicCheckbox->isChecked(), c.music);
    EXPECT_EQ(set->soundCheckbox->isChecked(), c.sound);
  }
  // The last save left music at 1. Unticking the box and cancelling must leave that 1 in the key,
  // where saving would have written 0.
  set->musicCheckbox->SetIsChecked(false);
  ASSERT_TRUE(Tap(set->gameObject(), S::CancelButtonChild));
  EXPECT_EQ(Current(), Index::Help);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1), 1);
}

TEST_F(HelpWindowTest, TheStrategyAndNoticePagesOpenInTheWebBox) {
  // Window 17 opens the strategy page and hides itself.
  WorldScreensWorld::MainRoot()->OnRaider();
  world.Step();
  ASSERT_TRUE(Page());
  EXPECT_EQ(Page()->url, LoginSettings::Get(LoginSettings::StrategyUrl));
  EXPECT_EQ(RaiderWindowController::strategyUrl(), "http://127.0.0.1:18650/strategy.html");
  EXPECT_TRUE(Page()->strategyFrame->activeSelf());
  EXPECT_FALSE(WorldScreensWorld::MainRoot()->getController(Index::Raider)->activeSelf());
  // The page is taken away and a step run, so the next Page() can only be the one opened by the
  // menu's entry and not this one.
  MoskWebView::removeWebView();
  world.Step();
  // The menu's own entries: the strategy page, then the notice page.
  const auto menu = OpenMenu();
  ASSERT_TRUE(Tap(menu->gameObject(), Help::RaiderButtonChild));
  ASSERT_TRUE(Page());
  EXPECT_TRUE(Page()->strategyFrame->activeSelf());
  MoskWebView::removeWebView();
  world.Step();
  // The menu found above is tapped again without being reopened, so it has to stay in place while
  // a page is shown and removed.
  ASSERT_TRUE(Tap(menu->gameObject(), Help::NoticeButtonChild));
  ASSERT_TRUE(Page());
  EXPECT_EQ(Page()->url, LoginSettings::Get(LoginSettings::NoticeUrl));
  EXPECT_TRUE(Page()->noticeFrame->activeSelf());
}

TEST_F(HelpWindowTest, EntriesOpenTheHandbookRenameAndBindWindows) {
  struct Case {
    std::string_view entry;
    Index opens;
  };
  // Each round opens the menu afresh, since the entry tapped before has led to another window.
  // Back comes last and leads to the main window.
  for (const Case& c :
       {Case{Help::HandbookButtonChild, Index::HeroInfo}, Case{Help::ChangeNameButtonChild, Index::ChangeName},
        Case{Help::BindButtonChild, Index::BindAccount}, Case{Help::BackButtonChild, Index::Main}}) {
    ASSERT_TRUE(Tap(OpenMenu()->gameObject(), c.entry));
    EXPECT_EQ(Current(), c.opens) << c.entry;
  }
  // Bound once: the completion callback opens the bound view; later binds go straight there.
  auto accounts = AccountManager::get_Instance();
  // No bind request is made here: a current account is set and the callback invoked by hand, which
  // stands for a finished bind.
  accounts->SetCurAccount(std::make_shared<Games::CharacterLogic::AccountInfo>());
  accounts->onBindComplete.Invoke();
  EXPECT_EQ(Current(), Index::BindSuccess);
  // Counted after the bind window has been opened once. An equal count later shows that going
  // straight to the bound view does not add another handler.
  const size_t handlers = accounts->onBindComplete.size();
  ASSERT_TRUE(Tap(OpenMenu()->gameObject(), Help::BindButtonChild));
  EXPECT_EQ(Current(), Index::BindSuccess);
  EXPECT_EQ(accounts->onBindComplete.size(), handlers);
}

TEST_F(HelpWindowTest, LogoutEmptiesTheSessionAndModelSendsNothingAndAGuestLoginComesBack) {
  // Taken before the logout and compared once the login scene is up, so a request sent anywhere on
  // that way would show.
  const size_t requests = world.server.Requests().size();
  ASSERT_FALSE(card_net::HTTPClientAPI::sessionId().empty());
  // Set by hand so that the logout has something to clear; otherwise the check for false below
  // could pass without it.
  GuideManager::get_Instance()->guideShowing = true;
  // Taps through world and not through the fixture's Tap, so the session and the reset flags are
  // read before the extra step that Tap would run.
  ASSERT_TRUE(world.Tap(MenuWorld::ChildOf(OpenMenu()->gameObject(), Help::LogoutButtonChild)));
  EXPECT_TRUE(card_net::HTTPClientAPI::sessionId().empty());
  EXPECT_TRUE(LoginLogic::needReset);
  EXPECT_TRUE(MainUILogic::needReset);
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->accountID, 0);
  EXPECT_FALSE(GuideManager::get_Instance()->guideShowing);
  // The scene change may take several steps, so the test steps until the login scene is the loaded
  // one.
  ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::LoginScene; }));
  EXPECT_EQ(world.server.Requests().size(), requests);
  // The same guest logs in again and reaches the main scene.
  ASSERT_TRUE(world.server.LogIn(world, std::to_string(self)));
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->accountID, self);
}

}  // namespace

/*
 * Tests how the root objects of the main and login scenes open, switch and reset their windows.
 * The main scene's root is built by hand with a probe in place of the bar, while the login root
 * comes from the registered scene builder. The first world.Step lets a root open its starting
 * window; after that, tests call openers directly or send their names as messages, then check the
 * window map, the current and previous index and what the bar received. Flags such as needReset
 * and lastIndex are static and outlive a root, so the fixtures reset them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreUiWorld.h"
#include "battle/BattleRoundData.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MoskWebView.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "tutorial/GuideManager.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

using Index = MainUILogic::ChildIndex;

// Stands in for the main bar's component and records the bar messages it receives.
class BarProbe : public eng::Script<BarProbe> {
 public:
  // SendMessage finds its receiver by name in this table, so a bar message missing here would not
  // be recorded in got.
  static void Messages(eng::MessageTable<BarProbe>& t) {
    t.On(std::string(MainUILogic::kShowBottomBar), &BarProbe::showBottomBar);
    t.On(std::string(MainUILogic::kHideBottomBar), &BarProbe::hideBottomBar);
    t.On(std::string(MainUILogic::kShowTopBar), &BarProbe::showTopBar);
    t.On(std::string(MainUILogic::kRefreshTopBar), &BarProbe::refreshTopBar);
  }
  void showBottomBar() { got.emplace_back(MainUILogic::kShowBottomBar); }
  void hideBottomBar() { got.emplace_back(MainUILogic::kHideBottomBar); }
  void showTopBar() { got.emplace_back(MainUILogic::kShowTopBar); }
  void refreshTopBar() { got.emplace_back(MainUILogic::kRefreshTopBar); }
  // Names in order of arrival, so tests can compare the sequence as well as the set.
  std::vector<std::string> got;
};

// The guide manager is a singleton that outlives a scene. The step has to be set before the root
// starts, because the starting window and the notice depend on it.
void SetTutorialStep(int32_t step) { GuideManager::get_Instance()->guideStep = step; }

// A button that was never counted reads as 0.
int32_t Usage(int32_t id) { return eng::PlayerPrefs::GetInt(PlayerPrefsX::ButtonStatKeyOf(id), 0); }

class MainSceneTest : public ::testing::Test {
 protected:
  // The root carries the name that MainUILogic looks up. Static state is reset before the
  // component is added, so nothing from an earlier test reaches it.
  MainSceneTest() {
    MainUILogic::ResetForTests();
    SetTutorialStep(GuideManager::GUIDE_END);
    auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
    auto windowRoot = eng::GameObject::Create("Windows");
    windowRoot->transform()->SetParent(root->transform(), false);
    auto bar = eng::GameObject::Create("MainBar");
    probe = bar->AddComponent<BarProbe>();
    logic = root->AddComponent<MainUILogic>();
    // These two fields are filled after AddComponent but before the first world.Step, which is
    // when the root opens its first window and may send to the bar.
    logic->windowRoot = windowRoot;
    logic->mainBar = bar;
  }

  // The loaded windows that are active.
  std::vector<Index> ActiveWindows() const {
    std::vector<Index> out;
    // Uses each window's own flag and skips empty entries. The order is that of the map, which
    // does not matter while tests expect one window or none.
    for (const auto& [index, window] : logic->windows)
      if (window && window->activeSelf()) out.push_back(index);
    return out;
  }

  // Declared first, so the world exists before the constructor body creates objects and is
  // destroyed after the references below.
  CoreUiWorld world;
  eng::Ref<BarProbe> probe;
  eng::Ref<MainUILogic> logic;
};

TEST_F(MainSceneTest, StartOpensTheMainWindowAndTheNoticeOnce) {
  world.Step();
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Main});
  EXPECT_EQ(logic->getController(Index::Main)->transform()->parent(), logic->windowRoot->transform());
  EXPECT_TRUE(MainUILogic::noticeShown());
  EXPECT_TRUE(MoskWebView::webBox) << "the notice page opens in the web box";
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "public notice"), 1u);
  // The notice already went out during the step; a second call by hand must add no log line, so
  // the count stays 1.
  logic->CheckPublicNoticeShow();
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "public notice"), 1u) << "once per process";
}

// A fight whose result is still to be shown opens its result window instead of the main one.
class PendingResultTest : public MainSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PendingResultTest, OpensTheResultWindowOfTheFightKind) {
  const bool pvp = GetParam();
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  me->isPVPMode = pvp;
  // The flag must be up before the step, as the root picks its first window then. A ranked fight
  // opens PVP and sends the bar nothing; a stage fight opens BattleEnd and hides the bottom bar.
  // Neither shows the notice.
  me->battleRoundData->resultPending = true;
  world.Step();
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{pvp ? Index::PVP : Index::BattleEnd});
  EXPECT_EQ(probe->got,
            pvp ? std::vector<std::string>{} : std::vector<std::string>{std::string(MainUILogic::kHideBottomBar)});
  EXPECT_FALSE(MainUILogic::noticeShown());
}

// Bool() runs the test with false, the stage fight, and with true, the ranked one.
INSTANTIATE_TEST_SUITE_P(StageAndRanked, PendingResultTest, ::testing::Bool());

// Without a fight model (dropped by a return to the login screen) the scene gets an empty one.
TEST_F(MainSceneTest, MissingFightModelIsReplacedByAnEmptyOne) {
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // The raised flag marks the old model. Reading it as false after the step, with Main open
  // instead of BattleEnd, shows that the old result is gone.
  me->battleRoundData->resultPending = true;
  MainUILogic::needReset = true;
  world.Step();
  ASSERT_TRUE(me->battleRoundData);
  EXPECT_FALSE(me->battleRoundData->resultPending);
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Main});
}

TEST_F(MainSceneTest, NoNoticeDuringTheTutorial) {
  // At a tutorial step the main window opens as usual, but the notice is held back and is not
  // marked as shown.
  SetTutorialStep(GuideManager::GUIDE_LEADER);
  world.Step();
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Main});
  EXPECT_FALSE(MainUILogic::noticeShown());
  EXPECT_FALSE(MoskWebView::webBox);
}

TEST_F(MainSceneTest, SwitchingKeepsOneWindowAndThePreviousIndex) {
  world.Step();
  // The first window has no predecessor. Opening Shop and then Hero moves the previous index from
  // Main to Shop, so going back from Hero lands on Shop.
  EXPECT_EQ(MainUILogic::lastIndex, Index::None);
  logic->ActiveWindow(Index::Shop);
  logic->ActiveWindow(Index::Hero);
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Hero});
  EXPECT_EQ(logic->GetLastWindowIndex(), Index::Shop);
  logic->backToPreviousWindow();
  EXPECT_EQ(logic->getCurrentWindowIndex(), Index::Shop);
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Shop});

  logic->ActiveWindow(Index::Shop);
  EXPECT_EQ(MainUILogic::lastIndex, Index::Shop) << "reopening the current window makes it its own previous";
  logic->backToPreviousWindow();
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Shop});

  // Closing a window by itself hides it but keeps it as the current index, and no other window
  // opens in its place.
  logic->UnActiveWindow(Index::Shop);
  EXPECT_TRUE(ActiveWindows().empty());
  EXPECT_EQ(logic->getCurrentWindowIndex(), Index::Shop);
  // Mail was never opened, so it has no controller; asking for one does not load it.
  EXPECT_FALSE(logic->getController(Index::Mail));
}

TEST_F(MainSceneTest, BackBeforeAnySwitchAndAMissingWindow) {
  // With no previous index, going back does nothing and loads no window.
  logic->backToPreviousWindow();
  EXPECT_TRUE(logic->windows.empty());
  world.Step();
  world.ExpectLog(eng::LogType::Error, "Window/");
  // The cast makes an index whose window cannot be loaded. The failed switch must leave Main open
  // and current, and must not leave an empty entry in the map.
  logic->ActiveWindow(static_cast<Index>(1));
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Main});
  EXPECT_FALSE(logic->windows.contains(static_cast<Index>(1)));
  EXPECT_EQ(logic->getCurrentWindowIndex(), Index::Main);
}

TEST_F(MainSceneTest, LastIndexSurvivesTheRootAndOpensAWindowNotYetLoaded) {
  world.Step();
  logic->ActiveWindow(Index::Help);
  ASSERT_EQ(MainUILogic::lastIndex, Index::Main);
  // Emptying the map and the current index puts this root in the state of a fresh one, while the
  // static lastIndex still says Main. Going back must then load Main again instead of finding it
  // in the map.
  logic->windows.clear();
  logic->currentIndex = Index::None;
  logic->backToPreviousWindow();
  EXPECT_EQ(logic->getCurrentWindowIndex(), Index::Main);
  EXPECT_TRUE(logic->getController(Index::Main));
}

TEST_F(MainSceneTest, OpenersByNameCountTheirUsage) {
  struct Case {
    const char* message;
    Index window;
    // 0 means that the case checks no counter.
    int32_t usage;
    // Whether the counter also rises during the tutorial. Help and PVP do so; Main, PveSceneList
    // and Shop count outside it only.
    bool countsInTutorial;
  };
  const Case cases[] = {
      {"ReturnToMainUI", Index::Main, 38, false},      {"LoadMainToPveSceneList", Index::PveSceneList, 39, false},
      {"OnShopWindow", Index::Shop, 41, false},        {"OnHelpWindow", Index::Help, 43, true},
      {"OnPVPWindow", Index::PVP, 40, true},           {"OnMailWindow", Index::Mail, 0, false},
      {"onUpdateWindow", Index::Update, 0, false},     {"OnPvPShop", Index::PvPShop, 0, false},
      {"OnFriendWindowDone", Index::Friend, 0, false}, {"OnSelectAssistWindowDone", Index::SelectAssist, 0, false},
      {"OnCardSellWindow", Index::CardSell, 0, false}, {"OnRegisterController", Index::Register, 0, false},
  };
  world.Step();
  for (bool tutorial : {false, true}) {
    // GUIDE_SKIP counts as being outside the tutorial, so every counted opener rises in the first
    // pass.
    SetTutorialStep(tutorial ? GuideManager::GUIDE_LEADER : GuideManager::GUIDE_SKIP);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.message) + (tutorial ? " in the tutorial" : ""));
      // Counters carry over from the first pass to the second, so the check is on the difference.
      // Usage 43 rises by 1 in both passes, usage 38 in the first alone.
      const int32_t before = c.usage ? Usage(c.usage) : 0;
      // The argument goes with every message; OnFriendWindowDone takes a bool, and openers called
      // elsewhere without one must be reached as well.
      logic->gameObject()->SendMessage(c.message, true);
      EXPECT_EQ(logic->getCurrentWindowIndex(), c.window);
      EXPECT_EQ(ActiveWindows(), std::vector<Index>{c.window});
      if (c.usage) {
        EXPECT_EQ(Usage(c.usage), before + (!tutorial || c.countsInTutorial ? 1 : 0));
      }
    }
  }
}

TEST_F(MainSceneTest, OpenersSetTheirState) {
  world.Step();
  // Drops what the start sent, so the list below holds only the messages of the calls that follow.
  probe->got.clear();
  logic->OnShopWindow();
  logic->ReturnToMainUI();
  logic->SetMainUIBottomBarActive(false);
  // This is sent to the root, yet the probe on the bar records it: the root passes the message on.
  logic->gameObject()->SendMessage(MainUILogic::kRefreshTopBar);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"showTopBar", "showBottomBar", "showBottomBar", "hideBottomBar",
                                                  "refreshTopBar"}));
  // Diamond comes first so that the 0 expected after the friend lottery is a real change from 1.
  logic->OnDiamondLotteryWindow();
  EXPECT_EQ(logic->lotteryKind, 1);
  logic->OnFriendLotteryWindow();
  EXPECT_EQ(logic->lotteryKind, 0);
  // Starts from Activity so that the return to Normal can be seen.
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->curCopyType = Games::LogicObject::CopyType::Activity;
  logic->LoadMainToPveSceneList();
  EXPECT_EQ(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->curCopyType, Games::LogicObject::CopyType::Normal);
}

class EnableProbe : public eng::Script<EnableProbe> {
 public:
  // Counts how often the object is enabled, which tells a reopened window from one left open.
  void OnEnable() override { ++enables; }
  int enables = 0;
};

TEST_F(MainSceneTest, FriendWindowReopensSoItsEnableRunsAgain) {
  world.Step();
  logic->OnFriendWindowDone(true);
  auto probeOnWindow = logic->getController(Index::Friend)->AddComponent<EnableProbe>();
  // Read after the probe is added, so an enable caused by adding it is not counted.
  // OnFriendWindowDone then closes and reopens the open window, adding 1, while ActiveWindow on
  // the open window adds none.
  const int before = probeOnWindow->enables;
  logic->OnFriendWindowDone(false);
  EXPECT_EQ(probeOnWindow->enables, before + 1);
  logic->ActiveWindow(Index::Friend);
  EXPECT_EQ(probeOnWindow->enables, before + 1) << "opening the open window runs nothing";
  EXPECT_EQ(ActiveWindows(), std::vector<Index>{Index::Friend});
}

TEST_F(MainSceneTest, TeamSlotChangeSetsTheThirdSprite) {
  auto slot = eng::GameObject::Create("Slot");
  std::vector<eng::Ref<UISprite>> sprites;
  for (int i = 0; i < 3; ++i) {
    auto child = eng::GameObject::Create("S" + std::to_string(i));
    child->transform()->SetParent(slot->transform(), false);
    sprites.push_back(child->AddComponent<UISprite>());
  }
  // Only the third of the slot's sprites changes; the second must keep its empty name.
  logic->OnTeamSlotChanged(slot);
  EXPECT_EQ(sprites[2]->spriteName(), MainUILogic::kTeamSlotChangedSprite);
  EXPECT_EQ(sprites[1]->spriteName(), "");
  // This slot has a single sprite, on the object itself. With no third one to set, the call must
  // leave it alone.
  auto small = eng::GameObject::Create("Small");
  auto only = small->AddComponent<UISprite>();
  logic->OnTeamSlotChanged(small);
  EXPECT_EQ(only->spriteName(), "");
}

// Message names are plain strings that the compiler cannot match to a method, so a renamed
// receiver would show up only at run time. This looks each name up in the receiving root's table.
TEST(MessageNamesTest, NamesSentToTheRootsHaveReceivers) {
  for (std::string_view name :
       {MainUILogic::kOnShopWindow, MainUILogic::kOnFriendWindow, MainUILogic::kOnCardSellWindow,
        MainUILogic::konUpdateWindow, MainUILogic::kRefreshTopBar})
    EXPECT_TRUE(MainUILogic::Table().HasMessage(name)) << name;
  for (std::string_view name : {"OnSplashWindow", "OnCardChooseWindow", "OnCardInfoWindow", "OnGuideWindow"})
    EXPECT_TRUE(LoginLogic::Table().HasMessage(name)) << name;
}

TEST(MainRootLookupTest, AMissSaysOneErrorLineInTheMainSceneAndNothingElsewhere) {
  CoreUiWorld world;
  // Scenes without the root: the login scene, where that is normal, and a main scene whose
  // builder has not made it.
  for (const char* scene : {SceneNames::LoginScene, SceneNames::MainScene}) {
    SCOPED_TRACE(scene);
    // The empty builder makes a scene that has its name but no root.
    eng::Scenes::Register(scene, [] {});
    world.Boot(scene);
    // The log keeps lines from earlier passes, so only the difference counts. FindRoot and Find
    // each log one line in the main scene, which makes 2, and none in the login scene.
    const size_t before = eng::test::World::CountLog(eng::LogType::Error, "Probe: no main scene root");
    EXPECT_FALSE(MainUILogic::FindRoot("Probe"));
    EXPECT_FALSE(MainUILogic::Find("Probe"));
    const size_t said = eng::test::World::CountLog(eng::LogType::Error, "Probe: no main scene root") - before;
    EXPECT_EQ(said, std::string(scene) == SceneNames::MainScene ? 2u : 0u);
  }
  world.ExpectLog(eng::LogType::Error,
                  "Probe: no main scene root MainUILogic in this scene; open this window from "
                  "the main scene (MainScene)");
  // An object of the root's name without its component is the root object, but no MainUILogic.
  auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
  EXPECT_EQ(MainUILogic::FindRoot("Probe"), root);
  EXPECT_FALSE(MainUILogic::Find("Probe"));
  // Once the component is on the named object, Find returns it.
  const auto logic = root->AddComponent<MainUILogic>();
  EXPECT_EQ(MainUILogic::Find("Probe"), logic);
}

class LoginSceneRootTest : public ::testing::Test {
 protected:
  // Registers the real scene builders, so Boot creates the login root itself. The static login
  // state is reset before any boot.
  LoginSceneRootTest() {
    LoginLogic::ResetForTests();
    CoreScenes::Register();
  }
  // Looks the root up afresh, since each Boot builds the scene again. An absent object gives an
  // empty reference.
  eng::Ref<LoginLogic> Root() {
    auto go = eng::GameObject::Find(CoreScenes::LoginRootName);
    return go ? go->GetComponent<LoginLogic>() : eng::Ref<LoginLogic>();
  }
  CoreUiWorld world;
};

TEST_F(LoginSceneRootTest, StartBranchesOnTheTutorialStep) {
  for (int32_t step : {int32_t{GuideManager::GUIDE_CHOOSE}, int32_t{GuideManager::GUIDE_END}}) {
    SCOPED_TRACE(step);
    // The manager outlives the scene, so the flag is lowered before each pass. Choosing a card
    // opens CardChoose and leaves it down; a finished tutorial opens Splash and raises it.
    GameManager::get_Instance()->gameInited = false;
    SetTutorialStep(step);
    // Any value but 0 would do to show that the start clears it. The default of -1 in the check
    // below tells a stored 0 from a missing key.
    eng::PlayerPrefs::SetInt(std::string(LoginLogic::LoginClickKey), 4);
    world.Boot(SceneNames::LoginScene);
    world.Step();
    auto root = Root();
    ASSERT_TRUE(root);
    const bool choosing = step == GuideManager::GUIDE_CHOOSE;
    EXPECT_EQ(root->currentIndex, choosing ? LoginLogic::ChildIndex::CardChoose : LoginLogic::ChildIndex::Splash);
    EXPECT_EQ(GameManager::get_Instance()->gameInited, !choosing);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(LoginLogic::LoginClickKey), -1), 0);
  }
}

TEST_F(LoginSceneRootTest, OpenersByNameAndTheReset) {
  SetTutorialStep(GuideManager::GUIDE_END);
  world.Boot(SceneNames::LoginScene);
  world.Step();
  auto root = Root();
  root->gameObject()->SendMessage("OnGuideWindow");
  root->gameObject()->SendMessage("OnCardInfoWindow");
  // CardInfo was opened from Guide, so Guide is now the previous window and going back returns to
  // it.
  EXPECT_EQ(root->previousIndex, LoginLogic::ChildIndex::Guide);
  int active = 0;
  // Each active flag adds 1, so a total of 1 means that exactly one loaded window is showing.
  for (const auto& [index, window] : root->windows) active += window->activeSelf();
  EXPECT_EQ(active, 1);
  root->backToPreviousWindow();
  EXPECT_EQ(root->currentIndex, LoginLogic::ChildIndex::Guide);

  // No step follows this boot, so the reset has to happen while the scene loads: it lowers its own
  // flag and puts the tutorial back to GUIDE_PRELUDE.
  LoginLogic::needReset = true;
  world.Boot(SceneNames::LoginScene);
  EXPECT_FALSE(LoginLogic::needReset);
  EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_PRELUDE);
  EXPECT_FALSE(LoginLogic::firstRun);
}

}  // namespace

#pragma GCC diagnostic pop

/*
 * Runs the login scene: it prepares accounts and device services, opens the first window and then
 * switches windows on request. Awake does the reset and first-run work, and Start afterwards reads
 * the tutorial step to choose between the card choice and the splash window. Later switches arrive
 * as named messages and end in ActiveWindow, which hands the window map and the previous and
 * current index to WindowSwitcher. needReset and firstRun are static, so they outlast one visit to
 * the scene.
 */
#include "core/roots/LoginLogic.h"

#include <array>
#include <string>

#include "core/GlobalSave.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/WindowSwitcher.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "native/DeviceHelper.h"
#include "player/login/AccountManager.h"
#include "protocol/net/NetManager.h"
#include "screens/world/PPHelper.h"
#include "tutorial/GuideManager.h"

bool LoginLogic::needReset = false;
bool LoginLogic::firstRun = true;

namespace {

// Indexed by the ChildIndex value, so the order must follow the enum: CardInfo is 2 and takes the
// third name.
constexpr std::array<std::string_view, LoginLogic::kWindowCount> kLoginWindowNames = {"Splash", "CardChoose",
                                                                                      "CardInfo", "Guide"};

}  // namespace

std::string_view LoginLogic::ChildIndexName(ChildIndex index) {
  const auto i = static_cast<int32_t>(index);
  // None is -1 and fails the lower bound, so it never reaches the cast to size_t, which would turn
  // it into a huge index.
  return i >= 0 && i < kWindowCount ? kLoginWindowNames[static_cast<size_t>(i)] : std::string_view();
}

void LoginLogic::Messages(eng::MessageTable<LoginLogic>& t) {
  t.On("OnSplashWindow", &LoginLogic::OnSplashWindow);
  t.On("OnCardChooseWindow", &LoginLogic::OnCardChooseWindow);
  t.On("OnCardInfoWindow", &LoginLogic::OnCardInfoWindow);
  t.On("OnGuideWindow", &LoginLogic::OnGuideWindow);
  t.On("backToPreviousWindow", &LoginLogic::backToPreviousWindow);
}

void LoginLogic::Awake() {
  eng::Debug::Log("Login scene wakes");
  // The PP store keeps its own accounts, so the saved-accounts list is off there.
  AccountManager::enableAccount = DeviceHelper::GetChannelID() != DeviceHelper::PPChannelID;
  windows.clear();
  // Whoever logs in next, nothing asked before the login scene is sent again.
  card_net::NetManager::forgetLastRequest();
  GuideManager::get_Instance();
  // Has to happen before Start reads guideStep: the reset puts it back to GUIDE_PRELUDE, so a
  // leftover GUIDE_CHOOSE does not open the card choice.
  if (needReset) resetLoginWindow();
  if (firstRun) {
    DeviceHelper::InitState();
    firstRun = false;
  }
  // Orders an older build saved in one copy get their second at the next save.
  GlobalSave::KeepOrders();
  if (GlobalSave::IsFirstSetup()) {
    DeviceHelper::SetupAnalytics();
    GlobalSave::SetFirstSetup();
  }
}

void LoginLogic::Start() {
  eng::Debug::Log("Login scene starts");
  eng::PlayerPrefs::SetInt(std::string(LoginClickKey), 0);
  eng::PlayerPrefs::SetInt(std::string(ServerListClickKey), 0);
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_CHOOSE) {
    ActiveWindow(ChildIndex::CardChoose);
  } else {
    GameManager::get_Instance()->initGame();
    AccountManager::get_Instance()->initAccount();
    if (DeviceHelper::GetChannelID() == DeviceHelper::PPChannelID) {
      // The store's token comes back by message to its receiver.
      PPHelper::Ensure();
      DeviceHelper::PPLogin();
    }
    ActiveWindow(ChildIndex::Splash);
  }
  AudioManager::get_Instance()->PlayBackgroundMusic(SoundResource::ToString(SoundResource::LoginSceneMusic));
}

void LoginLogic::OnDestroy() {
  if (auto accounts = eng::Object::FindObjectOfType<AccountManager>()) accounts->DestroyAllUI();
}

void LoginLogic::ActiveWindow(ChildIndex index) {
  WindowSwitcher::ActiveWindow(windows, index, ChildIndexName(index), windowRoot, previousIndex, currentIndex,
                               WindowSwitcher::kLoginScene);
}

void LoginLogic::backToPreviousWindow() {
  // Before a second window has been shown there is nothing to go back to, and the request is
  // dropped.
  if (previousIndex != ChildIndex::None) ActiveWindow(previousIndex);
}

void LoginLogic::resetLoginWindow() {
  needReset = false;
  previousIndex = ChildIndex::None;
  currentIndex = ChildIndex::None;
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_PRELUDE;
}

void LoginLogic::ResetForTests() {
  needReset = false;
  firstRun = true;
}

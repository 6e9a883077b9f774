/*
 * Opens, switches and leaves the windows of the main scene and passes messages on to the bar.
 * Start picks the first window from the battle data in the player model; later requests come as
 * direct calls or through the name table in Messages, and the window openers end in ActiveWindow,
 * which hands the window map and both indexes to WindowSwitcher. The friend and assist openers ask
 * the server first and switch in the callback. currentIndex belongs to one root object, while
 * lastIndex, needReset and the notice flag are static and outlast it.
 */
#include "core/roots/MainUILogic.h"

#include <array>
#include <string>

#include "battle/BattleRoundData.h"
#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/MoskWebView.h"
#include "core/roots/WindowSwitcher.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "native/DeviceHelper.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardInfoController.h"
#include "screens/world/MainController.h"
#include "screens/world/RollingNotice.h"
#include "tutorial/GuideManager.h"

MainUILogic::ChildIndex MainUILogic::lastIndex = MainUILogic::ChildIndex::None;
bool MainUILogic::needReset = false;

namespace {

using ChildIndex = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;

// Kept for the whole process, so coming back from a battle does not open the notice page again;
// only ResetForTests clears it.
bool noticeShownFlag = false;

// One entry per index value, 0 to 38. The enum has no window 1, and the entry there holds its
// place so that later names stay aligned: Main is 2 and takes the third entry. A new window at the
// end needs an enum value, a name here and a higher kWindowCount.
constexpr std::array<std::string_view, MainUILogic::kWindowCount> kMainWindowNames = {"Mail",
                                                                                      "",
                                                                                      "Main",
                                                                                      "Hero",
                                                                                      "Shop",
                                                                                      "Friend",
                                                                                      "FriendInfo",
                                                                                      "SelectHeader",
                                                                                      "SelectMember",
                                                                                      "FriendShipSettle",
                                                                                      "FriendAdd",
                                                                                      "CardSell",
                                                                                      "TaskInfo",
                                                                                      "SendMail",
                                                                                      "MailCheck",
                                                                                      "Help",
                                                                                      "SystemSet",
                                                                                      "Raider",
                                                                                      "ChangeName",
                                                                                      "BindAccount",
                                                                                      "BindSuccess",
                                                                                      "Register",
                                                                                      "HeroInfo",
                                                                                      "HeroInfoDetail",
                                                                                      "PveSceneList",
                                                                                      "PveBossList",
                                                                                      "BattleBefore",
                                                                                      "SelectAssist",
                                                                                      "BattleEnd",
                                                                                      "Update",
                                                                                      "Evolution",
                                                                                      "CardStrengthen",
                                                                                      "CultivateSelect",
                                                                                      "Lottery",
                                                                                      "LotteryAnimation",
                                                                                      "BattleFail",
                                                                                      "Purchase",
                                                                                      "PvPShop",
                                                                                      "PVP"};

bool InTutorial() { return GameManager::get_Instance()->isGuideMode(); }

// Leaves visits made in guide mode out of the counts. The friend, help and ranked-fight openers
// call CountUsage directly and so count in guide mode too.
void CountOutsideTutorial(int32_t id) {
  if (!InTutorial()) PlayerPrefsX::CountUsage(id);
}

std::string IndexText(ChildIndex index) { return std::to_string(static_cast<int32_t>(index)); }

}  // namespace

namespace {

// Outside the main scene there is no root to miss: a window the login scene shares (the account
// forms, the help window) and a box shown there find none and go without.
void SayRootMissing(std::string_view asker) {
  if (eng::Application::loadedLevelName() != SceneNames::MainScene) return;
  eng::Debug::LogError(std::string(asker) + ": no main scene root " + std::string(MainUILogic::kRootName) +
                       " in this scene; open this window from the main scene (" + SceneNames::MainScene +
                       "), whose builder makes the root first");
}

}  // namespace

eng::Ref<eng::GameObject> MainUILogic::FindRoot(std::string_view asker) {
  auto root = eng::GameObject::Find(kRootName);
  if (!root) SayRootMissing(asker);
  return root;
}

eng::Ref<MainUILogic> MainUILogic::Find(std::string_view asker) {
  const auto root = eng::GameObject::Find(kRootName);
  auto logic = root ? root->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
  if (!logic) SayRootMissing(asker);
  return logic;
}

std::string_view MainUILogic::ChildIndexName(ChildIndex index) {
  // None is -1 and fails the lower bound before the cast to size_t, which would turn it into a
  // huge index; 38 is the last value that passes.
  const auto i = static_cast<int32_t>(index);
  return i >= 0 && i < kWindowCount ? kMainWindowNames[static_cast<size_t>(i)] : std::string_view();
}

// Ties message names to methods. The names are plain strings whose case varies, as in onHeroWindow
// and OnShopWindow, so senders should take the header's constant where there is one, and a rename
// of a literal must reach its senders too.
void MainUILogic::Messages(eng::MessageTable<MainUILogic>& t) {
  t.On("OnMailWindow", &MainUILogic::OnMailWindow);
  t.On(std::string(kReturnToMainUI), &MainUILogic::ReturnToMainUI);
  t.On(std::string(konHeroWindow), &MainUILogic::onHeroWindow);
  t.On(std::string(kOnShopWindow), &MainUILogic::OnShopWindow);
  t.On(std::string(kOnFriendWindow), &MainUILogic::OnFriendWindow);
  t.On(std::string(kOnSelectAssistWindow), &MainUILogic::OnSelectAssistWindow);
  t.On("OnFriendWindowDone", &MainUILogic::OnFriendWindowDone);
  t.On("LoadFriendInfoWindow", &MainUILogic::LoadFriendInfoWindow);
  t.On("LoadSelectHeaderWindow", &MainUILogic::LoadSelectHeaderWindow);
  t.On("LoadSelectMemberWindow", &MainUILogic::LoadSelectMemberWindow);
  t.On(std::string(kOnFriendShipSettleWindow), &MainUILogic::OnFriendShipSettleWindow);
  t.On("OnFriendAddWindow", &MainUILogic::OnFriendAddWindow);
  t.On(std::string(kOnCardSellWindow), &MainUILogic::OnCardSellWindow);
  t.On("OnTaskInfoWindow", &MainUILogic::OnTaskInfoWindow);
  t.On("OnSendMailWindow", &MainUILogic::OnSendMailWindow);
  t.On("OnMailCheckWindow", &MainUILogic::OnMailCheckWindow);
  t.On(std::string(kOnHelpWindow), &MainUILogic::OnHelpWindow);
  t.On("OnSystemSet", &MainUILogic::OnSystemSet);
  t.On("OnRaider", &MainUILogic::OnRaider);
  t.On("OnChangeName", &MainUILogic::OnChangeName);
  t.On(std::string(kOnBindAccount), &MainUILogic::OnBindAccount);
  t.On(std::string(kOnBindSuccess), &MainUILogic::OnBindSuccess);
  t.On(std::string(kOnRegisterController), &MainUILogic::OnRegisterController);
  t.On(std::string(kOnHeroInfoWindow), &MainUILogic::OnHeroInfoWindow);
  t.On(std::string(kOnHeroInfoDetailWindow), &MainUILogic::OnHeroInfoDetailWindow);
  t.On(std::string(kLoadPveSceneList), &MainUILogic::LoadPveSceneList);
  t.On("LoadMainToPveSceneList", &MainUILogic::LoadMainToPveSceneList);
  t.On(std::string(kLoadPveBossList), &MainUILogic::LoadPveBossList);
  t.On(std::string(kOnBattleBefore), &MainUILogic::OnBattleBefore);
  t.On("OnSelectAssistWindowDone", &MainUILogic::OnSelectAssistWindowDone);
  t.On(std::string(konUpdateWindow), &MainUILogic::onUpdateWindow);
  t.On(std::string(konEvolutionWindow), &MainUILogic::onEvolutionWindow);
  t.On(std::string(kOnCardStrengthenWindow), &MainUILogic::OnCardStrengthenWindow);
  t.On("OnCultivateSelectWindow", &MainUILogic::OnCultivateSelectWindow);
  t.On("OnFriendLotteryWindow", &MainUILogic::OnFriendLotteryWindow);
  t.On("OnDiamondLotteryWindow", &MainUILogic::OnDiamondLotteryWindow);
  t.On("OnLotteryAnimationWindow", &MainUILogic::OnLotteryAnimationWindow);
  t.On(std::string(konBattleFailWindow), &MainUILogic::onBattleFailWindow);
  t.On("OnPurchaseWindow", &MainUILogic::OnPurchaseWindow);
  t.On(std::string(kOnPvPShop), &MainUILogic::OnPvPShop);
  t.On(std::string(kOnPVPWindow), &MainUILogic::OnPVPWindow);
  t.On("OnCard", &MainUILogic::OnCard);
  t.On("LoadBattleUIScene", &MainUILogic::LoadBattleUIScene);
  t.On("OnTeamSlotChanged", &MainUILogic::OnTeamSlotChanged);
  t.On(std::string(kRefreshTopBar), &MainUILogic::refreshTopBar);
  t.On(std::string(kLoadCardInfoUI), &MainUILogic::LoadCardInfoUI);
  t.On(std::string(kFlashWulin), &MainUILogic::flashWulin);
  t.On(std::string(kFlashLunJian), &MainUILogic::flashLunJian);
  t.On("SetMainUIBottomBarActive", &MainUILogic::SetMainUIBottomBarActive);
  t.On("SetNoticeActive", &MainUILogic::SetNoticeActive);
  t.On("backToPreviousWindow", &MainUILogic::backToPreviousWindow);
}

void MainUILogic::Awake() {
  windows.clear();
  GuideManager::get_Instance();
}

void MainUILogic::Start() {
  // Must come before the battle data is read below: with the data dropped, Start makes a fresh
  // round and opens the main window, even if a result was still pending.
  if (needReset) {
    Obj_MyselfPlayer::GetMe()->battleRoundData = nullptr;
    needReset = false;
  }
  AudioManager::get_Instance()->PlayBackgroundMusic(SoundResource::ToString(SoundResource::MainSceneMusic));
  auto* me = Obj_MyselfPlayer::GetMe();
  if (me->battleRoundData) {
    // With a result pending, its window takes the place of the main window. The early return also
    // skips the public notice and leaves its flag alone, so the notice can still appear when the
    // scene next opens plainly.
    if (me->battleRoundData->resultPending) {
      if (me->isPVPMode) {
        eng::Debug::Log("Main scene opens with the ranked-fight window after a ranked fight");
        ActiveWindow(ChildIndex::PVP);
      } else {
        SendToBar(kHideBottomBar);
        eng::Debug::Log("Main scene opens with the stage result");
        ActiveWindow(ChildIndex::BattleEnd);
      }
      return;
    }
  } else {
    // From here on battleRoundData is not null: it was either kept without a pending result or is
    // this new round.
    me->battleRoundData = std::make_shared<Games::LogicObject::BattleRoundData>();
  }
  eng::Debug::Log("Main scene opens with the main window");
  CheckPublicNoticeShow();
  ActiveWindow(ChildIndex::Main);
}

void MainUILogic::OnDestroy() {
  if (auto accounts = eng::Object::FindObjectOfType<AccountManager>()) accounts->DestroyAllUI();
}

// The shared end of the window openers. lastIndex goes in as the previous index, so a switch from
// Main to Hero leaves lastIndex at Main and currentIndex at Hero. The back functions rely on that
// pair.
void MainUILogic::ActiveWindow(ChildIndex index) {
  WindowSwitcher::ActiveWindow(windows, index, ChildIndexName(index), windowRoot, lastIndex, currentIndex,
                               WindowSwitcher::kMainScene);
}

void MainUILogic::backToPreviousWindow() {
  // Going back is itself a switch, so the two indexes trade places: on Hero with Main before it,
  // one call shows Main and a second one shows Hero again.
  if (lastIndex != ChildIndex::None) ActiveWindow(lastIndex);
}

void MainUILogic::ReshowCurrentWindow() {
  const auto window = getController(currentIndex);
  // A window not loaded yet gives an empty reference, and a hidden one is left hidden, so a
  // refresh does not bring up a window that was closed.
  if (!window || !window->activeSelf()) return;
  window->SetActive(false);
  window->SetActive(true);
}

void MainUILogic::ReloadPlayerData() {
  // The callback keeps an engine reference to this root and tests it first, since the scene may be
  // gone when the reply arrives. The bool is ignored, so the bar and the window are refreshed
  // whatever it says.
  card_net::NetworkSender::Instance().RecieveUserInfo([self = eng::Ref<MainUILogic>(this)](bool) {
    if (!self) return;
    self->refreshTopBar();
    self->ReshowCurrentWindow();
  });
}

void MainUILogic::RedrawCardList() {
  const auto window = getController(currentIndex);
  if (window && window->activeSelf())
    window->SendMessage(kRedrawCardList, {}, eng::SendMessageOptions::DontRequireReceiver);
}

void MainUILogic::LeaveCurrentWindow() {
  if (currentIndex == ChildIndex::Main || currentIndex == ChildIndex::None) return;
  // Three cases fall through to the main window: no earlier window, an earlier window equal to the
  // current one, which would lead nowhere, and Main itself, which needs the bar and the data reset
  // below. With Shop current and Hero before it, Hero is shown; with Main before it, the lines
  // below run.
  if (lastIndex != ChildIndex::None && lastIndex != currentIndex && lastIndex != ChildIndex::Main) {
    ActiveWindow(lastIndex);
    return;
  }
  SendToBar(kShowBottomBar);
  Obj_MyselfPlayer::GetMe()->ResetCultivateData();
  ActiveWindow(ChildIndex::Main);
}

// Hides the window without touching currentIndex or lastIndex, so the current window can be a
// hidden one; ReshowCurrentWindow and RedrawCardList test activeSelf for that reason. A window
// never loaded has no entry, and find leaves the map as it is where operator[] would add an empty
// one.
void MainUILogic::UnActiveWindow(ChildIndex index) {
  auto it = windows.find(index);
  if (it != windows.end() && it->second) it->second->SetActive(false);
}

eng::Ref<eng::GameObject> MainUILogic::getController(ChildIndex index) const {
  auto it = windows.find(index);
  return it != windows.end() ? it->second : eng::Ref<eng::GameObject>();
}

MainUILogic::ChildIndex MainUILogic::GetLastWindow() const {
  eng::Debug::Log("Last window: " + IndexText(lastIndex));
  return lastIndex;
}

void MainUILogic::OnMailWindow() { ActiveWindow(ChildIndex::Mail); }

void MainUILogic::ReturnToMainUI() {
  CountOutsideTutorial(kReturnToMainUsage);
  // The bottom bar may be hidden, as it is for a stage result, so each return asks for it again.
  // The cultivate data is cleared before the switch, so the main window opens with that already
  // done.
  SendToBar(kShowBottomBar);
  Obj_MyselfPlayer::GetMe()->ResetCultivateData();
  ActiveWindow(ChildIndex::Main);
}

void MainUILogic::onHeroWindow() { ActiveWindow(ChildIndex::Hero); }

void MainUILogic::OnShopWindow() {
  SendToBar(kShowTopBar);
  SendToBar(kShowBottomBar);
  CountOutsideTutorial(kShopUsage);
  ActiveWindow(ChildIndex::Shop);
}

void MainUILogic::OnFriendWindow() {
  PlayerPrefsX::CountUsage(kFriendUsage);
  // The switch waits for the reply, and until then the present window stays. The captured
  // reference is tested because the root may be destroyed while the request is under way.
  card_net::NetworkSender::Instance().getFriendsList([self = eng::Ref<MainUILogic>(this)](bool ok) {
    if (self) self->OnFriendWindowDone(ok);
  });
}

// The bool is unused, so the window opens after a failed reply as well. Hiding it first matters
// when the friend window is already up: it then goes off and on again and can fill itself from the
// new reply. On a first opening there is no entry yet and the hide does nothing.
void MainUILogic::OnFriendWindowDone(bool) {
  UnActiveWindow(ChildIndex::Friend);
  ActiveWindow(ChildIndex::Friend);
}

void MainUILogic::LoadFriendInfoWindow() { ActiveWindow(ChildIndex::FriendInfo); }
void MainUILogic::LoadSelectHeaderWindow() { ActiveWindow(ChildIndex::SelectHeader); }
void MainUILogic::LoadSelectMemberWindow() { ActiveWindow(ChildIndex::SelectMember); }
void MainUILogic::OnFriendShipSettleWindow() { ActiveWindow(ChildIndex::FriendShipSettle); }
void MainUILogic::OnFriendAddWindow() { ActiveWindow(ChildIndex::FriendAdd); }
void MainUILogic::OnCardSellWindow() { ActiveWindow(ChildIndex::CardSell); }
void MainUILogic::OnTaskInfoWindow() { ActiveWindow(ChildIndex::TaskInfo); }
void MainUILogic::OnSendMailWindow() { ActiveWindow(ChildIndex::SendMail); }
void MainUILogic::OnMailCheckWindow() { ActiveWindow(ChildIndex::MailCheck); }

void MainUILogic::OnHelpWindow() {
  PlayerPrefsX::CountUsage(kHelpUsage);
  ActiveWindow(ChildIndex::Help);
}

void MainUILogic::OnSystemSet() { ActiveWindow(ChildIndex::SystemSet); }
void MainUILogic::OnRaider() { ActiveWindow(ChildIndex::Raider); }
void MainUILogic::OnChangeName() { ActiveWindow(ChildIndex::ChangeName); }
void MainUILogic::OnBindAccount() { ActiveWindow(ChildIndex::BindAccount); }
void MainUILogic::OnBindSuccess() { ActiveWindow(ChildIndex::BindSuccess); }
void MainUILogic::OnRegisterController() { ActiveWindow(ChildIndex::Register); }
void MainUILogic::OnHeroInfoWindow() { ActiveWindow(ChildIndex::HeroInfo); }
void MainUILogic::OnHeroInfoDetailWindow() { ActiveWindow(ChildIndex::HeroInfoDetail); }
void MainUILogic::LoadPveSceneList() { ActiveWindow(ChildIndex::PveSceneList); }

void MainUILogic::LoadMainToPveSceneList() {
  CountOutsideTutorial(kChapterListUsage);
  // Set before the switch, so the chapter list already finds the normal type when it opens.
  // LoadPveSceneList opens the same window but leaves curCopyType as it was.
  Obj_MyselfPlayer::GetMe()->curCopyType = Obj_MyselfPlayer::CopyType::Normal;
  ActiveWindow(ChildIndex::PveSceneList);
}

void MainUILogic::LoadPveBossList() { ActiveWindow(ChildIndex::PveBossList); }
void MainUILogic::OnBattleBefore() { ActiveWindow(ChildIndex::BattleBefore); }
void MainUILogic::OnSelectAssistWindow() {
  card_net::NetworkSender::Instance().askRandomAssistanceList([self = eng::Ref<MainUILogic>(this)](bool ok) {
    if (self) self->OnSelectAssistWindowDone(ok);
  });
}

// Opens the window whatever the bool says and, unlike OnFriendWindowDone, does not hide it first.
void MainUILogic::OnSelectAssistWindowDone(bool) { ActiveWindow(ChildIndex::SelectAssist); }
void MainUILogic::onUpdateWindow() { ActiveWindow(ChildIndex::Update); }
void MainUILogic::onEvolutionWindow() { ActiveWindow(ChildIndex::Evolution); }
void MainUILogic::OnCardStrengthenWindow() { ActiveWindow(ChildIndex::CardStrengthen); }
void MainUILogic::OnCultivateSelectWindow() { ActiveWindow(ChildIndex::CultivateSelect); }

void MainUILogic::OnFriendLotteryWindow() {
  // Both lotteries share one window and differ by this value: 0 for friend, 1 for diamond, and -1
  // until one of the two openers has run. It is set before the switch, or the window would be
  // shown with the former kind.
  lotteryKind = 0;
  ActiveWindow(ChildIndex::Lottery);
}

void MainUILogic::OnDiamondLotteryWindow() {
  lotteryKind = 1;
  ActiveWindow(ChildIndex::Lottery);
}

void MainUILogic::OnLotteryAnimationWindow() { ActiveWindow(ChildIndex::LotteryAnimation); }
void MainUILogic::onBattleFailWindow() { ActiveWindow(ChildIndex::BattleFail); }
void MainUILogic::OnPurchaseWindow() { ActiveWindow(ChildIndex::Purchase); }
void MainUILogic::OnPvPShop() { ActiveWindow(ChildIndex::PvPShop); }

void MainUILogic::OnPVPWindow() {
  ActiveWindow(ChildIndex::PVP);
  PlayerPrefsX::CountUsage(kPvpUsage);
}

void MainUILogic::LoadBattleUIScene() { GameManager::get_Instance()->LoadLevel(SceneNames::BattleScene); }

void MainUILogic::OnTeamSlotChanged(eng::Ref<eng::GameObject> slot) {
  if (!slot) return;
  auto sprites = slot->GetComponentsInChildren<UISprite>();
  // The sprite is picked by its position among the children, so their order in the slot matters:
  // one more sprite ahead of it would move the change to another. A slot with two sprites has only
  // indexes 0 and 1 and is left as it is.
  if (sprites.size() < 3) return;
  sprites[2]->SetSpriteName(std::string(kTeamSlotChangedSprite));
}

// The same name is a message this root answers and the one it passes on, so a screen can refresh
// the bar by way of the root without holding the bar itself.
void MainUILogic::refreshTopBar() { SendToBar(kRefreshTopBar); }

void MainUILogic::LoadCardInfoUI() { CardInfoController::ShowCardInfo(); }

void MainUILogic::flashWulin() {
  eng::Debug::Log("MainUILogic: the stages button pulses");
  MainController::flashWuLinOn = true;
  // With no bar set, or one without a MainController, the flag above stays on but no pulse starts
  // now.
  if (auto bar = mainBar ? mainBar->GetComponent<MainController>() : eng::Ref<MainController>()) bar->startFlashWuLin();
}

void MainUILogic::flashLunJian() {
  eng::Debug::Log("MainUILogic: the ranked-fight button pulses");
  MainController::flashLunJianOn = true;
  if (auto bar = mainBar ? mainBar->GetComponent<MainController>() : eng::Ref<MainController>())
    bar->startFlashLunJian();
}

void MainUILogic::SetMainUIBottomBarActive(bool active) { SendToBar(active ? kShowBottomBar : kHideBottomBar); }

void MainUILogic::SetNoticeActive(bool active) {
  SendToBar(active ? RollingNotice::kShowNotice : RollingNotice::kHideNotice);
}

void MainUILogic::CheckPublicNoticeShow() {
  // In guide mode the method returns before the flag is set, so the notice is only put off until
  // the main window opens outside the tutorial. The flag is set before the page opens, so a
  // repeated call returns here.
  if (noticeShownFlag || InTutorial()) return;
  noticeShownFlag = true;
  eng::Debug::Log("Showing the public notice page");
  MoskWebView::ShowWebView(DeviceHelper::GetNoticeUrl(), MoskWebView::webViewMode::PublicNotice);
}

bool MainUILogic::noticeShown() { return noticeShownFlag; }

void MainUILogic::ResetForTests() {
  lastIndex = ChildIndex::None;
  needReset = false;
  noticeShownFlag = false;
}

void MainUILogic::SendToBar(std::string_view message) const {
  // Without a bar the message is dropped, and DontRequireReceiver lets it pass when nothing on the
  // bar handles it, so the callers need no check of their own.
  if (mainBar) mainBar->SendMessage(message, {}, eng::SendMessageOptions::DontRequireReceiver);
}

/*
 * Turns the messages of the menu's buttons into either a message to the scene root or a direct
 * call to a web view, the gift window or the PP channel. Messages ties each message name to its
 * handler, and Awake looks up the root that ToRoot later sends to. Account binding is the one flow
 * that waits: OnBind asks the root for the bind window and subscribes, and OnBindComplete reports
 * the result when the account manager raises its event.
 */
#include "screens/world/HelpWindowController.h"

#include <string>

#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MoskWebView.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "native/DeviceHelper.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "protocol/net/HTTPClientAPI.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/RaiderWindowController.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

void Place(const eng::Ref<eng::GameObject>& go, eng::Vector3 at) {
  if (go) go->transform()->SetLocalPosition(at);
}

}  // namespace

void HelpWindowController::Messages(eng::MessageTable<HelpWindowController>& t) {
  t.On(std::string(kOnSystemSet), &HelpWindowController::OnSystemSet);
  t.On(std::string(kOnReturnToLogin), &HelpWindowController::OnReturnToLogin);
  t.On(std::string(kOnRaider), &HelpWindowController::OnRaider);
  t.On(std::string(kOnCard), &HelpWindowController::OnCard);
  t.On(std::string(kOnChangeName), &HelpWindowController::OnChangeName);
  t.On(std::string(kOnBind), &HelpWindowController::OnBind);
  t.On(std::string(kOnGetGift), &HelpWindowController::OnGetGift);
  t.On(std::string(kOnPPBinding), &HelpWindowController::OnPPBinding);
  t.On(std::string(kReturnMain), &HelpWindowController::ReturnMain);
}

void HelpWindowController::Awake() { sceneRoot = MainUILogic::FindRoot("HelpWindowController"); }

void HelpWindowController::OnEnable() {
  // Read from the player model on each showing, so a changed gift flag takes effect the next time
  // the menu opens.
  if (giftButton) giftButton->SetActive(Obj_MyselfPlayer::GetMe()->giftIsOn == kGiftOn);
  // Other channels stop here and keep the scene's own positions. On the PP channel the user centre
  // goes to y -60, with the two menu buttons below it at -145 and -230, an even step of 85.
  if (DeviceHelper::GetChannelID() != DeviceHelper::PPChannelID) return;
  Place(menuButtonA, kPPMenuA);
  Place(userCentreButton, kPPUserCentre);
  if (userCentreButton) userCentreButton->SetActive(true);
  Place(menuButtonB, kPPMenuB);
}

void HelpWindowController::OnSystemSet() {
  PlayerPrefsX::CountUsage(kSystemSetUsage);
  ToRoot(kOnSystemSet);
}

void HelpWindowController::OnReturnToLogin() {
  card_net::HTTPClientAPI::cleanSessionId();
  LoginLogic::needReset = true;
  MainUILogic::needReset = true;
  auto* me = Obj_MyselfPlayer::GetMe();
  // The card selections are emptied while the pointer is still valid; nothing here touches me
  // after ReleaseMe.
  me->curEvolutionCard = nullptr;
  me->evolutionMaterials = {};
  me->curStrengthenCard = nullptr;
  Obj_MyselfPlayer::ReleaseMe();
  GuideManager::get_Instance()->guideTimeOut(0);
  eng::Debug::Log("Logged out; back to the login scene");
  GameManager::get_Instance()->LoadLevel(SceneNames::LoginScene);
}

void HelpWindowController::OnRaider() {
  PlayerPrefsX::CountUsage(kRaiderUsage);
  MoskWebView::ShowWebView(RaiderWindowController::strategyUrl(), MoskWebView::webViewMode::Rauder);
}

void HelpWindowController::OnCard() {
  PlayerPrefsX::CountUsage(kNoticeUsage);
  MoskWebView::ShowWebView(DeviceHelper::GetNoticeUrl(), MoskWebView::webViewMode::PublicNotice);
}

void HelpWindowController::OnChangeName() { ToRoot(kOnChangeName); }

void HelpWindowController::OnBind() {
  auto accounts = AccountManager::get_Instance();
  if (!accounts) return;
  // Runs before CurAccount is asked, so the check below sees the initialised account data.
  accounts->initAccount();
  Obj_MyselfPlayer::GetMe()->bindFromHelp = false;
  if (accounts->CurAccount()) {
    ToRoot(kOnBindSuccess);
    return;
  }
  ToRoot(kOnBindAccount);
  // The reference is tested when the event fires, which may be long after this call returned.
  accounts->onBindComplete += [self = eng::Ref<HelpWindowController>(this)] {
    if (self) self->OnBindComplete();
  };
}

void HelpWindowController::OnBindComplete() {
  const auto accounts = AccountManager::get_Instance();
  // A completion that leaves no current account sends nothing to the root.
  if (accounts && accounts->CurAccount()) ToRoot(kOnBindSuccess);
}

void HelpWindowController::OnGetGift() { GiftWindow::OpenWindow(gameObject()); }

void HelpWindowController::OnPPBinding() { DeviceHelper::PPCenter(); }

void HelpWindowController::ReturnMain() { ToRoot(MainUILogic::kReturnToMainUI); }

// Without a root the message is dropped silently.
void HelpWindowController::ToRoot(std::string_view message) const {
  if (sceneRoot) sceneRoot->SendMessage(message);
}

/*
 * Places the gift-code widget under a caller's object and redeems the code typed into it. OnGet
 * sends the code and Ret_OnGet takes the answer: on success it has the main window refresh the
 * user info, destroys the widget and shows the confirmation.
 */
#include "screens/world/GiftWindow.h"

#include <string>

#include "core/roots/BoxManager.h"
#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MainController.h"

bool GiftWindow::rewardReceived = false;

void GiftWindow::Messages(eng::MessageTable<GiftWindow>& t) {
  t.On(std::string(kOnGet), &GiftWindow::OnGet);
  t.On(std::string(kCloseWindow), &GiftWindow::CloseWindow);
}

eng::Ref<GiftWindow> GiftWindow::OpenWindow(eng::Ref<eng::GameObject> parent) {
  rewardReceived = false;
  const auto widget = ResourceManager::get_Instance()->loadWidget(std::string(kPrefabName));
  if (!widget) {
    eng::Debug::LogError("GiftWindow: the widget " + std::string(kPrefabName) + " could not be loaded");
    return {};
  }
  // With false the widget keeps its local values instead of its world placement; position and
  // scale are then set outright. A null parent leaves it at the top level.
  widget->transform()->SetParent(parent ? parent->transform() : eng::Ref<eng::Transform>(), false);
  widget->transform()->SetLocalPosition({});
  widget->transform()->SetLocalScale(eng::Vector3::one());
  return widget->GetComponent<GiftWindow>();
}

void GiftWindow::OnGet() {
  auto& sender = card_net::NetworkSender::Instance();
  const std::string code = codeInput ? codeInput->text() : std::string();
  if (code.empty()) {
    BoxManager::showMessageByID(kEmptyCodePopup);
    return;
  }
  sender.VarifyActiveCode(
      [self = eng::Ref<GiftWindow>(this)](bool ok) {
        if (self) self->Ret_OnGet(ok);
      },
      code);
}

void GiftWindow::Ret_OnGet(bool ok) {
  if (!ok) return;
  // The refresh is optional: a missing main window is skipped, and one without a receiver raises
  // no error, so the widget closes either way.
  if (const auto bar = eng::GameObject::FindWithTag(Games::CharacterLogic::Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainController::kUpdateUserInfo, {}, eng::SendMessageOptions::DontRequireReceiver);
  CloseWindow();
  BoxManager::showMessageByID(kReceivedPopup);
}

void GiftWindow::CloseWindow() { eng::Object::Destroy(gameObject()); }

/*
 * Turns the PP store's messages into game state: a token is kept in a static, a logout ends the
 * session and loads the login scene, and a payment result goes to the handler PurchaseHelper sets
 * after calling Ensure. Token and handler are static, so they belong to no single component and an
 * engine reset has to clear them.
 */
#include "screens/world/PPHelper.h"

#include "core/SceneNames.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "tutorial/GuideManager.h"

std::string PPHelper::tokenKey;
std::function<void(const std::string&)> PPHelper::callback;

namespace {

// A reset engine starts without the last session's store token or a waiting order's handler.
const bool g_ppResetHooked = [] {
  eng::OnReset([] {
    PPHelper::tokenKey.clear();
    PPHelper::callback = nullptr;
  });
  return true;
}();

}  // namespace

void PPHelper::Messages(eng::MessageTable<PPHelper>& t) {
  t.On(std::string(kGetTokenKey), &PPHelper::GetTokenKey);
  t.On(std::string(kPPLogout), &PPHelper::PPLogout);
  t.On(std::string(kPPPayResult), &PPHelper::PPPayResult);
}

void PPHelper::Ensure() {
  // Every PP purchase calls this, so an existing receiver is kept instead of adding a second
  // object of the same name.
  if (eng::GameObject::Find(kObjectName)) return;
  auto go = eng::GameObject::Create(std::string(kObjectName));
  go->AddComponent<PPHelper>();
  eng::Object::DontDestroyOnLoad(go);
}

void PPHelper::GetTokenKey(std::string token) { tokenKey = std::move(token); }

void PPHelper::PPLogout() {
  tokenKey.clear();
  card_net::HTTPClientAPI::cleanSessionId();
  LoginLogic::needReset = true;
  MainUILogic::needReset = true;
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // The card selections are dropped through me while the player is still held; ReleaseMe has to
  // come after them.
  me->curEvolutionCard.reset();
  me->evolutionMaterials = {};
  me->curStrengthenCard.reset();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  GuideManager::get_Instance()->guideTimeOut(0);
  GameManager::get_Instance()->LoadLevel(SceneNames::LoginScene);
}

void PPHelper::PPPayResult(std::string text) {
  // Emptied before the call, because PurchaseHelper reads a set callback as a payment still open:
  // left in place, Busy would stay true and the order would be passed over for verification.
  auto handler = std::move(callback);
  callback = nullptr;
  if (handler) handler(text);
}

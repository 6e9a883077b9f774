/*
 * Runs a game server for a test, points the client's transport at it and takes the client through
 * login and loading user data. The address is static state in the transport, set on construction
 * and cleared on destruction, so the server must exist before the client sends anything. Replies
 * come through callbacks, which is why the login and fetch helpers need a world whose frames they
 * can step.
 */
#include "LocalGameServer.h"

#include <cstdlib>

#include "core/SceneNames.h"
#include "engine/PlayerPrefs.h"
#include "player/AccountPrefKeys.h"
#include "player/login/AccountManager.h"
#include "player/login/SplashController.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"

ServerOptions LocalGameServer::Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  // Without PROJECT_SOURCE_DIR the tables are looked for under the working directory.
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

LocalGameServer::LocalGameServer(ServerOptions options) : GameServer(std::move(options)) {
  card_net::NetworkSender::ResetForTests();
  card_net::HTTPClientAPI::serverUri = BaseUrl() + GamePath;
}

LocalGameServer::~LocalGameServer() { card_net::HTTPClientAPI::serverUri.clear(); }

std::vector<GameServer::Request> LocalGameServer::Sent(int32_t id) const {
  std::vector<Request> out;
  for (const auto& r : Requests())
    if (r.messageId == id) out.push_back(r);
  return out;
}

void LocalGameServer::ProveDevice(GameServer& server, int64_t account) {
  const auto player = server.GetPlayer(account);
  // Another server's account: that server gives the proof.
  if (!player) return;
  const std::string key = server.AddDeviceKey(account);
  // Kept for the server the transport posts to, as a login to it keeps them.
  const std::string address = AccountManager::CurrentServer();
  // An empty username marks a guest, whose key is kept through AccountManager; a named account has
  // its key and server address written straight to the preferences.
  if (player->username.empty()) {
    AccountManager::KeepGuest(address, account, key);
  } else {
    eng::PlayerPrefs::SetString(card_net::NetPrefKeys::LastUidKey, key);
    eng::PlayerPrefs::SetString(std::string(AccountPrefKeys::LastUidServerKey), address);
  }
}

bool LocalGameServer::LogIn(ClientWorld& world, const std::string& account) {
  world.Boot(SceneNames::LoginScene);
  world.Step();
  // The device key has to be stored before the login is sent; an empty account skips this step.
  if (!account.empty()) ProveDevice(std::atoll(account.c_str()));
  bool loggedIn = false;
  card_net::NetworkSender::Instance().Login([&](bool) { loggedIn = true; }, account,
                                            SplashController::kWindowLoginType);
  // True means the callback ran, whatever result it was given.
  return world.StepUntil([&] { return loggedIn; });
}

bool LocalGameServer::FetchUserInfo(ClientWorld& world) {
  bool filled = false;
  card_net::NetworkSender::Instance().RecieveUserInfo([&](bool) { filled = true; });
  return world.StepUntil([&] { return filled; });
}

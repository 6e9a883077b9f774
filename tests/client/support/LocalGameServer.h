#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ClientWorld.h"
#include "GameServer.h"

// The local game server on loopback as a client test's partner. Made after the test's world, it
// puts the client's network layer back as it starts (the world's set-up drops the reply
// handlers, which the sender registers only once per process) and points the transport at
// itself; gone, it clears the address, so nothing later reaches a stopped server.
class LocalGameServer : public GameServer {
 public:
  // The repository's sample tables; a test changes what else it needs.
  static ServerOptions Options();

  explicit LocalGameServer(ServerOptions options = Options());
  ~LocalGameServer();

  // The requests of one message id received so far, in order.
  std::vector<Request> Sent(int32_t id) const;
  template <class T>
  static T Parsed(const Request& r) {
    T message;
    message.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    return message;
  }

  // Leaves the device holding the account's proof as its first login would have: a guest's id
  // and key, or a bound account's Uid; a test that puts a player logs in to it so. Nothing for
  // an account the server does not have.
  void ProveDevice(int64_t account) { ProveDevice(*this, account); }
  static void ProveDevice(GameServer& server, int64_t account);
  // Boots the login scene and logs in as the account (empty: a new account), its proof given to
  // the device, with the login window's type; false when no answer came in time.
  bool LogIn(ClientWorld& world, const std::string& account = {});
  // Asks for the player's data; false when it was not applied in time.
  bool FetchUserInfo(ClientWorld& world);
};

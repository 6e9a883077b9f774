#pragma once

#include "../world/WorldScreensWorld.h"
#include "LocalGameServer.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

// The main scene's worlds of the card screens: the local game server as the partner on
// loopback, and frames stepped with the replies dispatched in each of them.
class CardScreensWorld : public WorldScreensWorld {
 public:
  explicit CardScreensWorld(ServerOptions options = LocalGameServer::Options()) : server(std::move(options)) {
    SetHeldByPartner({[this] { return server.HeldGameRequests(); }, [this] { return server.HoldsUpdateFile(); }});
  }
  // Until the request in flight has ended.
  bool Settle() {
    return StepUntil([] { return !card_net::NetworkSender::Instance().busy; });
  }

  LocalGameServer server;

 protected:
  // Replies are dispatched in each frame: the game's own reply tick runs only once a second.
  void StepFrame(float dt) override {
    card_net::NetManager::tick();
    WorldScreensWorld::StepFrame(dt);
  }
};

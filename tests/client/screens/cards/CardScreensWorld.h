#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "../world/WorldScreensWorld.h"
#include "LocalGameServer.h"
#include "native/NativeBridge.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

// The main scene's worlds of the card screens: the local game server as the partner on
// loopback, and frames stepped with the replies dispatched in each of them.
class CardScreensWorld : public WorldScreensWorld {
 public:
  explicit CardScreensWorld(ServerOptions options = LocalGameServer::Options()) : server(std::move(options)) {}
  // Steps frames, dispatching replies as they come in (the game's own reply tick runs only once
  // a second), until pred holds.
  bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f) {
    for (int frame = 0; frame < static_cast<int>(seconds * 32); ++frame) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      card_net::NetManager::tick();
      Step();
      if (turnRunLoop) NativeBridge::RunFrame(kStep);
    }
    return pred();
  }
  // Until the request in flight has ended.
  bool Settle() {
    return StepUntil([] { return !card_net::NetworkSender::Instance().busy; });
  }

  LocalGameServer server;
  // The main run loop turns once a frame too, as in the client: native answers and pings.
  bool turnRunLoop = false;
};

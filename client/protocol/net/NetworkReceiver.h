#pragma once

#include "protocol/net/HTTPPacketHandler.h"

class PacketDistributed;

namespace card_net {

// Parses each reply by its id and applies it to the player model, then ends the request and
// tells the listener. Main thread, inside NetManager::tick.
class NetworkReceiver : public HTTPPacketHandler {
 public:
  bool handle(int32_t id, const std::vector<uint8_t>& data) override;

 private:
  // False for an id with no case.
  static bool apply(int32_t id, const std::vector<uint8_t>& data);
  static void applyLogin(const std::vector<uint8_t>& data);
  static void applyError(const std::vector<uint8_t>& data);
};

}  // namespace card_net

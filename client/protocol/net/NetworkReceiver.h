#pragma once

#include "protocol/net/HTTPPacketHandler.h"

class PacketDistributed;

namespace card_net {

// Parses each reply by its id and applies it to the player model, then ends the request and
// tells the listener. Main thread, inside NetManager::tick.
class NetworkReceiver : public HTTPPacketHandler {
 public:
  bool handle(int32_t id, const std::vector<uint8_t>& data) override;
  // A late server error is only logged: its pop-up would take the newer request's waiting box.
  bool handleLate(int32_t id, const std::vector<uint8_t>& data) override;

 private:
  // False for an id with no case. A late reply leaves the boxes as they are.
  static bool apply(int32_t id, const std::vector<uint8_t>& data, bool late);
  static void applyLogin(const std::vector<uint8_t>& data);
  static void applyError(const std::vector<uint8_t>& data);
};

}  // namespace card_net

#pragma once

#include <cstdint>
#include <vector>

namespace card_net {

// A reply handler offered every reply id that the dispatcher does not treat itself.
class HTTPPacketHandler {
 public:
  virtual ~HTTPPacketHandler() = default;
  // True when the handler recognised and treated the reply.
  virtual bool handle(int32_t id, const std::vector<uint8_t>& data) = 0;
};

}  // namespace card_net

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
  // A late reply, to a request that ended before the one now in flight went out: applied as
  // handle applies it, but ending no request, showing or closing no box and running no callback.
  // True when the handler recognised it.
  virtual bool handleLate(int32_t id, const std::vector<uint8_t>& data) = 0;
};

}  // namespace card_net

#pragma once

class PacketDistributed;

namespace card_net {

// Which requests only ask. A request that only asks changes nothing the player has, so sending
// it twice is harmless, and it may go on a kept connection: libcurl sends a request again when
// a kept connection proves dead under it. Every other request (a purchase, a draw, a fight, a
// sale, a login, any message that is not a request) takes a connection of its own.
class RequestKinds {
 public:
  static bool OnlyAsks(const PacketDistributed& request);
};

}  // namespace card_net

#pragma once

#include <atomic>
#include <memory>

#include "protocol/net/UIListener.h"

class PacketDistributed;

namespace card_net {

// The single entry point for game requests: at most one is in flight; one made meanwhile is
// dropped with an error log.
class NetworkSender {
public:
    // The first call creates the sender and registers the reply handler.
    static NetworkSender& Instance();

    // Main thread.
    void send(UIListener::OnReceive callback, std::shared_ptr<PacketDistributed> packet, bool showWaiting);
    // Ends the request in flight; any thread.
    void sendFinish(bool ok);

    // Shared with the transfer threads.
    std::atomic<bool> busy{false};

private:
    NetworkSender() = default;
};

}  // namespace card_net

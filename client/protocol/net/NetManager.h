#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/net/HTTPPacketHandler.h"

namespace card_net {

// Meeting point of the transfer threads and the main thread: replies are queued from any
// thread and dispatched on the main thread by tick.
class NetManager {
public:
    class NetPacket {
    public:
        NetPacket(int32_t id, std::vector<uint8_t> data) : data(std::move(data)), id(id) {}
        std::vector<uint8_t> data;
        int32_t id;
    };

    // Safe from any thread.
    static void addPacket(int32_t id, std::vector<uint8_t> data);
    // Dispatches every queued reply, oldest first. Main thread.
    static void tick();
    static void handleNetPacket(int32_t id, const std::vector<uint8_t>& data);
    static void registierPacketHandler(std::unique_ptr<HTTPPacketHandler> handler);

    // Number of replies waiting; for callers that must know whether a tick has work.
    static size_t pendingCount();
    // Drops queued replies and handlers; used between test cases.
    static void Reset();
};

}  // namespace card_net

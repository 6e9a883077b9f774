#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "protocol/net/HTTPPacketHandler.h"
#include "protocol/net/UIListener.h"

namespace eng {
class GameObject;
}

class PacketDistributed;

namespace card_net {

// Meeting point of the transfer threads and the main thread: replies are queued from any
// thread and dispatched on the main thread by tick.
class NetManager {
 public:
  class NetPacket {
   public:
    NetPacket(int32_t id, std::vector<uint8_t> data, uint64_t request = kAnyRequest)
        : data(std::move(data)), id(id), request(request) {}
    std::vector<uint8_t> data;
    int32_t id;
    // The sender's number of the request this answers; kAnyRequest when it is not known.
    uint64_t request;
  };
  static constexpr uint64_t kAnyRequest = 0;

  // Safe from any thread. A reply to a request other than the one sent last is dropped at
  // dispatch: it ends nothing and calls nothing.
  static void addPacket(int32_t id, std::vector<uint8_t> data, uint64_t request = kAnyRequest);
  // Dispatches every queued reply, oldest first. Main thread.
  static void tick();
  static void handleNetPacket(int32_t id, const std::vector<uint8_t>& data);
  static void registierPacketHandler(std::unique_ptr<HTTPPacketHandler> handler);

  // The button of the dropped-session pop-up: logs in again without leaving the scene.
  static void returnLoginScene(eng::Ref<eng::GameObject> button);
  // Re-send the remembered request: after the re-login's reply, and from the button of the
  // waiting box's time-out pop-up.
  static void LoginDone(bool ok);
  static void ReLink(eng::Ref<eng::GameObject> button = {});

  // The last request sent, other than the login request, for a re-send. Main thread.
  static UIListener::OnReceive lastCallback;
  static std::shared_ptr<PacketDistributed> lastPacket;
  static bool lastShowWaiting;

  // Number of replies waiting; for callers that must know whether a tick has work.
  static size_t pendingCount();
  // Drops queued replies, handlers and the remembered request; used between test cases.
  static void Reset();
};

}  // namespace card_net

#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

  // Safe from any thread.
  static void addPacket(int32_t id, std::vector<uint8_t> data, uint64_t request = kAnyRequest);
  // Dispatches every queued reply, oldest first. Main thread. A reply to the request sent last
  // goes to handleNetPacket. A late one, to an earlier request of this session (sent before a
  // time-out and a newer request), is applied all the same, for the server did what it asked,
  // but it ends nothing, shows or closes no box and runs no callback: those belong to the newer
  // request. A reply of an ended session (before a logout or re-login) is dropped. A reply whose
  // handling throws ends its request at once, without its callback and without its waiting box,
  // so that no time-out later says the server did not answer.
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
  // Forgets the remembered request and its callback, so that nothing of an earlier account is
  // ever sent again; each arrival in the login scene does.
  static void forgetLastRequest();

  // Number of replies waiting; for callers that must know whether a tick has work.
  static size_t pendingCount();
  // Drops queued replies, handlers and the remembered request; used between test cases.
  static void Reset();

 private:
  static void handleLatePacket(const NetPacket& packet);
  static void replyFailed(const NetPacket& packet, bool late, const std::string& what);
};

}  // namespace card_net

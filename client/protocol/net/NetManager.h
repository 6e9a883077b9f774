#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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
  static constexpr uint64_t kAnyRequest = 0;

  class NetPacket {
   public:
    NetPacket(int32_t id, std::vector<uint8_t> data) : data(std::move(data)), id(id) {}
    std::vector<uint8_t> data;
    int32_t id;
    // The sender's number of the request this answers; kAnyRequest when it is not known.
    uint64_t request = kAnyRequest;
    // The message id of that request and the reply id it is answered with; 0 when not known.
    int32_t askedId = 0;
    int32_t expectedId = 0;
    // Why the transport could not hand the body on; empty when it could. Such a reply is
    // never parsed.
    std::string unreadable;
    // The reply was larger than the transport takes (its body or its header).
    bool tooLarge = false;
  };

  // Safe from any thread.
  static void addPacket(int32_t id, std::vector<uint8_t> data);
  static void addPacket(NetPacket packet);
  // Dispatches every queued reply, oldest first. Main thread. A reply to the request sent last
  // goes to handleNetPacket. A late one, to an earlier request of this session (sent before a
  // time-out and a newer request), is applied all the same, for the server did what it asked,
  // but it ends nothing, shows or closes no box and runs no callback: those belong to the newer
  // request. A reply of an ended session (before a logout or re-login) is dropped.
  //
  // A reply that cannot be read is never applied: one the transport could not take, one under
  // another id than its request's (but for the replies any request may get), one whose handling
  // throws. Its request ends at once, without its callback and its waiting box, with one error
  // line, so that no time-out later says the server did not answer; the player reads a pop-up:
  // for a request that only asks, one that offers to send it again; for one that changes
  // something, one that says the answer could not be read, whose button, in the main scene, asks
  // for the player's data again; for a reply too large to take, the window that asked goes back
  // to the one before it and a pop-up says why. Then update.
  static void tick();
  // Once a frame (GameManager) and after each tick, main thread: the answer to a transport
  // failure (NetworkSender::transportFailed), a pop-up held back while another box was open, the
  // waiting box of a request that went without one, the next request waiting to go.
  static void update();
  static void handleNetPacket(int32_t id, const std::vector<uint8_t>& data);
  static void registierPacketHandler(std::unique_ptr<HTTPPacketHandler> handler);
  // The replies any request may be answered with besides its own: a failure, a dropped
  // session, a server error.
  static bool AnswersEveryRequest(int32_t id);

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
  // Forgets the remembered request and its callback, the requests waiting to go and the pop-ups
  // held back, so that nothing of an earlier account is ever sent again; each arrival in the
  // login scene does.
  static void forgetLastRequest();

  // A pop-up of the network layer and what its yes button does besides closing it (none: only
  // that). Shown at once, or, while a box the player has yet to read is open, once it is closed.
  struct Notice {
    int32_t popup = 0;
    std::function<void()> yes;
  };
  static void tell(Notice notice);

  // A request as it was sent, for sending it again.
  struct SentRequest {
    UIListener::OnReceive callback;
    std::shared_ptr<PacketDistributed> packet;
    bool showWaiting = false;
    // The sender's number of it once it went; whether it is the once-only repeat of a request
    // that failed in the transport.
    uint64_t number = 0;
    bool retried = false;
  };
  // The request sent last, the login included; set by NetworkSender::send. Main thread.
  static SentRequest lastSent;

  // Number of replies waiting; for callers that must know whether a tick has work.
  static size_t pendingCount();
  // Drops queued replies, handlers and the remembered requests; used between test cases.
  static void Reset();

 private:
  // The registered reply handlers, in registration order; main thread.
  static std::vector<std::unique_ptr<HTTPPacketHandler>> handlers;
  // The replies received and not yet dispatched, under queueLock.
  static std::deque<NetPacket> packetQueue;
  static std::mutex queueLock;

  static bool takeOldest(NetPacket& out);
  static void handleLatePacket(const NetPacket& packet);
  // A reply that cannot be read (see tick), `why` says what is wrong with it.
  static void unreadable(const NetPacket& packet, bool late, const std::string& why);
  // The pop-up of a request that met an unreadable answer (see tick).
  static void offerTryAgain(const SentRequest& request);
  // A request that failed in the transport with no waiting box of its own up, which would tell the
  // player at its time-out: one that only asks is sent again once at once, and, failed again,
  // its pop-up offers to try again; one that changes something is not sent again (it may have
  // been done), and its pop-up says so.
  static void answerFailure(uint64_t request, bool waitingBoxUp);
  // The request's waiting box is up (shown for it, not given way to another box).
  static bool WaitingBoxUp();
  static void showHeldNotice();
  static std::deque<Notice> heldNotices;
};

}  // namespace card_net

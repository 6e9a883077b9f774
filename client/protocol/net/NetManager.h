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
  // time-out and a newer request), is applied when no reply to a newer request has been applied
  // since, for the server did what it asked and nothing newer says otherwise; else it is older
  // than the model and dropped. It ends nothing, shows or closes no box and runs no callback:
  // those belong to the newer request. A reply of an ended session (before a logout or re-login)
  // is dropped.
  //
  // A reply that cannot be read is never applied: one the transport could not take, one under
  // another id than its request's (but for the replies any request may get), one no handler
  // knows, one whose handling throws. Its request ends at once with one error line, so that no
  // time-out later says the server did not answer, and is answered as every request that ends
  // without a usable answer is (see answerEnd). Then update.
  static void tick();
  // Once a frame (GameManager) and after each tick, main thread: the request in flight timed in
  // real time (NetworkSender::watchTime), the answer to a transport failure, a pop-up held back
  // while another box was open, the waiting box of a request that flies uncovered, the next
  // request waiting to go.
  static void update();
  static void handleNetPacket(int32_t id, const std::vector<uint8_t>& data);
  static void registierPacketHandler(std::unique_ptr<HTTPPacketHandler> handler);
  // The replies any request may be answered with besides its own: a failure, a dropped
  // session, a server error.
  static bool AnswersEveryRequest(int32_t id);

  // The button of the dropped-session pop-up: logs in again without leaving the scene.
  static void returnLoginScene(eng::Ref<eng::GameObject> button);
  // The re-login's callback: once logged in, the remembered request goes again, then the requests
  // that waited; a failed re-login leaves them waiting, and the remembered request's callback
  // hears false.
  static void LoginDone(bool ok);
  // Sends the remembered request again, once, and forgets it: the button of the pop-up of a
  // request that may be sent again (NetworkSender::MaySendAgain) whose answer did not come.
  static void ReLink(eng::Ref<eng::GameObject> button = {});

  // The request remembered to be sent again: the one a dropped session met (sent again after the
  // re-login) or the one whose pop-up's button sends it again; taken from the sender's record
  // when it ends so, none otherwise. Main thread.
  static UIListener::OnReceive lastCallback;
  static std::shared_ptr<PacketDistributed> lastPacket;
  static bool lastShowWaiting;
  // Forgets the remembered request, the requests waiting to go and the pop-ups held back, so
  // that nothing of an earlier account is ever sent again; each arrival in the login scene does.
  static void forgetLastRequest();

  // A pop-up of the network layer and what its yes button does besides closing it (none: only
  // that). Shown at once, or, while a box the player has yet to read is open, once it is closed.
  struct Notice {
    int32_t popup = 0;
    std::function<void()> yes;
    // What its no button does besides closing it, on a box that has one.
    std::function<void()> no;
    // The timed-out request it tells of; 0 for another notice.
    uint64_t request = 0;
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

  // How a request ended without an answer it can use.
  enum class Unanswered { TimedOut, Failed, Unreadable, TooLarge };
  // Answers a request that ended so, as the sender's record of it holds it. Its waiting box goes, and the player is
  // told, in a pop-up held while another box is open, what the one rule makes of it: a request that may be sent again
  // is sent again once at once after a failure in the transport, else its pop-up's yes sends it again (and its no ends
  // it, the callback hearing false); every other request's pop-up says it may or may not have been done, and its button
  // asks for the player's data again, after which the callback hears false. A reply too large to read leaves the window
  // that asked (sent again it would be as large again). Main thread.
  static void answerEnd(SentRequest request, Unanswered how);
  // The player's data asked for again (without the waiting box, which covers the screen once no
  // box is open), the main scene's bar and window redrawn from it (the window not in a lesson,
  // which would take the lesson on), then `then`, whatever the answer. Logged out, only `then`.
  static void AskPlayerDataAgain(std::function<void()> then);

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
  // The request in flight meets an answer it cannot use: it ends, and answerEnd answers it.
  static void endUnusable(uint64_t request, Unanswered how, const std::string& why);
  // The request's waiting box is up (shown for it, not given way to another box).
  static bool WaitingBoxUp();
  static void showHeldNotice();
  static std::deque<Notice> heldNotices;
  // The request whose time-out pop-up is up or held, and that pop-up's box once shown: its reply,
  // should it come before the player answers, withdraws the pop-up, and the callback hears the
  // answer (settleTimedOut: ok for a reply applied, false for a refusal).
  struct TimedOutRequest {
    SentRequest request;
    eng::Ref<eng::GameObject> box;
  };
  static TimedOutRequest timedOut;
  static void settleTimedOut(uint64_t request, bool ok);
  // The number of the request whose reply was applied last: a late reply to an older one is older
  // than the model.
  static uint64_t lastApplied;
};

}  // namespace card_net

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PacketDistributed;

namespace http {
class HttpClient;
class HttpResult;
}  // namespace http

namespace card_net {

// Posts one encoded request per HTTP request and queues each reply for NetManager. Knows
// nothing of message contents.
class HTTPClientAPI {
 public:
  static constexpr const char* MessageIdHeader = "X-Message-Id";
  static constexpr const char* SessionHeader = "X-Session-Id";

  // Used until the player picks a server.
  static const std::string defaultServerUrl;
  // Where every request is posted. Main thread only.
  static std::string serverUri;
  // A transfer still running this long after its post ends as failed, so that a server that
  // never answers cannot keep the sender in flight; longer than the waiting box's time-out,
  // so that a late reply is still applied.
  static long transferTimeoutSeconds;
  static constexpr long defaultTransferTimeoutSeconds = 30;
  // A reply body larger than this ends its request as failed; far above the largest reply
  // the game receives.
  static size_t maxReplyBytes;
  // The longest session header taken as the token; the game server's tokens are far shorter,
  // and every later request carries the token in a header the server must accept.
  static constexpr size_t kMaxSessionBytes = 4096;

  // The session token, shared with the transfer threads.
  static std::string sessionId();
  static void setSessionId(const std::string& value);
  // Empties the token and ends the session (logout, re-login): the request in flight is ended,
  // and the session headers of the requests sent until now are no longer taken (see
  // NetworkSender::isOfEndedSession).
  static void cleanSessionId();

  // Starts the POST on a connection of its own and returns at once. A failure to start ends the
  // request in flight.
  static void SendByProtoBuf(const PacketDistributed& packet);
  // Posts whose transfer has not ended yet, with their reply not yet queued. Counts the post of a
  // request that has already ended (its waiting box gave up): its reply may still come and be
  // applied late. Any thread.
  static size_t openPosts();
  // One post as its completion knows it: the sender's number of its request, the request's
  // message id and the reply id that answers it.
  struct Post {
    uint64_t request = 0;
    int32_t messageId = 0;
    int32_t replyId = 0;
  };
  // Completion of one post; runs on a transfer thread. A failure ends that request only. A
  // session header that is no valid header value, is folded over lines, comes twice, is longer
  // than kMaxSessionBytes or answers a request of an ended session is refused: the session stays
  // as it was and the rest of the reply applies. Only a 200 with a body is a reply; a body larger
  // than the transport takes, or one that says it is compressed, is queued as a reply that
  // cannot be read (NetManager::tick answers it at once); any other outcome ends the request as
  // failed.
  static void uploadComplate(http::HttpClient& sender, http::HttpResult& e, const Post& post);
};

}  // namespace card_net

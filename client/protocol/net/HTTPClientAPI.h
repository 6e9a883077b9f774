#pragma once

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

    // The session token, shared with the transfer threads.
    static std::string sessionId();
    static void setSessionId(const std::string& value);
    static void cleanSessionId();

    // Starts the POST and returns at once. A failure to start ends the request in flight.
    static void SendByProtoBuf(const PacketDistributed& packet);
    // Completion of one post; runs on a transfer thread.
    static void uploadComplate(http::HttpClient& sender, const http::HttpResult& e);
};

}  // namespace card_net

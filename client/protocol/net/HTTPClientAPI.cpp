#include "protocol/net/HTTPClientAPI.h"

#include <atomic>
#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/Debug.h"
#include "http/HttpClient.h"
#include "http/WebException.h"
#include "protocol/messages/PacketDistributed.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

namespace card_net {

namespace {

constexpr const char* kDefaultScheme = "http://";
constexpr const char* kDefaultHost = "127.0.0.1:8765";
constexpr const char* kDefaultPath = "/game";
constexpr long kReplyStatus = 200;

std::mutex gSessionLock;
std::string gSessionId;
std::atomic<size_t> gOpenPosts{0};

// One post counted in gOpenPosts from its start until its reply is queued or its transfer ends.
class OpenPost {
 public:
  OpenPost() { ++gOpenPosts; }
  ~OpenPost() { End(); }
  OpenPost(const OpenPost&) = delete;
  OpenPost& operator=(const OpenPost&) = delete;
  void End() {
    if (!ended_.exchange(true)) --gOpenPosts;
  }

 private:
  std::atomic<bool> ended_{false};
};

std::optional<int32_t> ParseId(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  int32_t value = 0;
  const char* end = text->data() + text->size();
  auto [at, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

bool IsHeaderValue(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// The session header's value is a credential: name it, never print it.
std::string DescribeHeaders(const http::HttpClient& client) {
  std::string text;
  for (const auto& [name, value] : client.Headers()) {
    if (!text.empty()) text += ", ";
    text += name + ": " + (name == HTTPClientAPI::SessionHeader ? std::string("<hidden>") : value);
  }
  return text;
}

}  // namespace

const std::string HTTPClientAPI::defaultServerUrl = std::string(kDefaultScheme) + kDefaultHost + kDefaultPath;
std::string HTTPClientAPI::serverUri = HTTPClientAPI::defaultServerUrl;
long HTTPClientAPI::transferTimeoutSeconds = HTTPClientAPI::defaultTransferTimeoutSeconds;
size_t HTTPClientAPI::maxReplyBytes = http::HttpClient::kDefaultMaxReplyBytes;

std::string HTTPClientAPI::sessionId() {
  std::lock_guard<std::mutex> guard(gSessionLock);
  return gSessionId;
}

void HTTPClientAPI::setSessionId(const std::string& value) {
  std::lock_guard<std::mutex> guard(gSessionLock);
  gSessionId = value;
}

// Under the token's lock, so that a transfer thread cannot put back a token of the ended session
// between the two steps.
void HTTPClientAPI::cleanSessionId() {
  std::lock_guard<std::mutex> guard(gSessionLock);
  gSessionId.clear();
  NetworkSender::Instance().endSession();
}

void HTTPClientAPI::SendByProtoBuf(const PacketDistributed& packet) {
  std::shared_ptr<http::HttpClient> client;
  const uint64_t request = NetworkSender::Instance().currentRequest();
  try {
    const int32_t id = packet.getMessageID();
    std::vector<uint8_t> body = packet.ToByteArray();
    eng::Debug::Log("posting message " + std::to_string(id) + ", " + std::to_string(body.size()) + " bytes");
    client = http::HttpClient::Create();
    client->AddHeader(MessageIdHeader, std::to_string(id));
    client->AddHeader(SessionHeader, sessionId());
    const auto open = std::make_shared<OpenPost>();
    // Ended after the reply is queued, so that the post always counts as open or as pending.
    client->SetCompleted([request, open](http::HttpClient& sender, http::HttpResult& result) {
      uploadComplate(sender, result, request);
      open->End();
    });
    client->SetHandlerFailed([request, open](http::HttpClient&, const std::string& what) {
      eng::Debug::LogError("reply not taken: " + what);
      NetworkSender::Instance().sendFinish(false, request);
      open->End();
    });
    client->SetTimeouts({http::HttpClient::Timeouts{}.connectSeconds, transferTimeoutSeconds});
    client->SetMaxReplyBytes(maxReplyBytes);
    const std::string headers = DescribeHeaders(*client);
    client->UploadDataAsync(serverUri, std::move(body));
    eng::Debug::Log("request headers: " + headers);
  } catch (const http::WebException& e) {
    eng::Debug::LogError(std::string("cannot post the request: ") + e.what());
    if (client) client->CancelAsync();
    NetworkSender::Instance().sendFinish(false, request);
  } catch (const std::exception& e) {
    eng::Debug::LogError(std::string("cannot send the request: ") + e.what());
    NetworkSender::Instance().sendFinish(false, request);
  }
}

size_t HTTPClientAPI::openPosts() { return gOpenPosts.load(); }

void HTTPClientAPI::uploadComplate(http::HttpClient& sender, http::HttpResult& e, uint64_t request) {
  // A redirect or an empty status carries no game reply, whatever its headers say.
  if (!e.body || e.status != kReplyStatus) {
    eng::Debug::LogError("request failed: " +
                         (e.body ? "HTTP status " + std::to_string(e.status) + " is no game reply" : e.error));
    sender.CancelAsync();
    NetworkSender::Instance().sendFinish(false, request);
    return;
  }
  const std::optional<std::string> idText = e.Header(MessageIdHeader);
  const std::string reply = "reply " + idText.value_or("<no id>");
  const std::string session = e.Header(SessionHeader).value_or("");
  if (session.size() > kMaxSessionBytes) {
    eng::Debug::LogError(reply + ": its session header of " + std::to_string(session.size()) +
                         " bytes is longer than the " + std::to_string(kMaxSessionBytes) +
                         " a token may be; the session is kept");
  } else if (!IsHeaderValue(session)) {
    eng::Debug::LogError(reply + ": its session header is no header value; the session is kept");
  } else {
    std::lock_guard<std::mutex> guard(gSessionLock);
    if (NetworkSender::Instance().isOfEndedSession(request))
      eng::Debug::LogWarning(reply + " answers a request of an ended session; its session header is not taken");
    else
      gSessionId = session;
  }
  const std::optional<int32_t> id = ParseId(idText);
  if (!id) {
    eng::Debug::LogError("reply without a numeric message id: " + idText.value_or("<none>"));
    NetworkSender::Instance().sendFinish(false, request);
    return;
  }
  NetManager::addPacket(*id, std::move(*e.body), request);
}

}  // namespace card_net

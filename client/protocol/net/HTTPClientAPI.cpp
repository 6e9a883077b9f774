#include "protocol/net/HTTPClientAPI.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/Debug.h"
#include "http/HttpClient.h"
#include "http/WebException.h"
#include "protocol/messages/MessageID.h"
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
// The request whose reply brought gSessionId: the reply to an older one, come late, brings what
// the server has since replaced.
uint64_t gSessionRequest = 0;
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

constexpr const char* ContentEncodingHeader = "Content-Encoding";
constexpr const char* kIdentityEncoding = "identity";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

NetManager::NetPacket Queued(int32_t id, std::vector<uint8_t> body, const HTTPClientAPI::Post& post) {
  NetManager::NetPacket packet(id, std::move(body));
  packet.request = post.request;
  packet.askedId = post.messageId;
  packet.expectedId = post.replyId;
  return packet;
}

// What is wrong with the reply's session header; none when the token may be taken. A reply
// without one empties the token, as the protocol has it.
std::optional<std::string> SessionFault(const http::HttpResult& e, const std::string& session) {
  if (e.HeaderCount(HTTPClientAPI::SessionHeader) > 1) return std::string("comes more than once");
  if (e.Folded(HTTPClientAPI::SessionHeader)) return std::string("is folded over more than one line");
  if (session.size() > HTTPClientAPI::kMaxSessionBytes)
    return "is " + std::to_string(session.size()) + " bytes, longer than the " +
           std::to_string(HTTPClientAPI::kMaxSessionBytes) + " a token may be";
  if (!IsHeaderValue(session)) return std::string("is no header value");
  return std::nullopt;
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

namespace {

// Takes the reply's session token, unless it is malformed (see SessionFault), the reply
// answers a request of a session that has ended, or one older than the request whose reply
// brought the token held.
void TakeSession(const http::HttpResult& e, const std::string& reply, uint64_t request) {
  const std::string session = e.Header(HTTPClientAPI::SessionHeader).value_or("");
  if (const std::optional<std::string> fault = SessionFault(e, session)) {
    eng::Debug::LogError(reply + ": its session header " + *fault + "; the session is kept");
    return;
  }
  std::lock_guard<std::mutex> guard(gSessionLock);
  if (NetworkSender::Instance().isOfEndedSession(request)) {
    eng::Debug::LogWarning(reply + " answers a request of an ended session; its session header is not taken");
  } else if (request != NetManager::kAnyRequest && request < gSessionRequest) {
    eng::Debug::Log(reply + " answers request #" + std::to_string(request) + ", older than #" +
                    std::to_string(gSessionRequest) +
                    " whose reply brought the session; its session header is not taken");
  } else {
    gSessionId = session;
    if (request != NetManager::kAnyRequest) gSessionRequest = request;
  }
}

}  // namespace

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
  gSessionRequest = 0;
  NetworkSender::Instance().endSession();
}

void HTTPClientAPI::SendByProtoBuf(const PacketDistributed& packet) {
  std::shared_ptr<http::HttpClient> client;
  const int32_t id = packet.getMessageID();
  const Post post{NetworkSender::Instance().currentRequest(), id, NetworkSender::ReplyIdOf(id)};
  try {
    std::vector<uint8_t> body = packet.ToByteArray();
    eng::Debug::Log("posting message " + kelgame::message::MessageIDName(id) + " (" + std::to_string(id) + "), " +
                    std::to_string(body.size()) + " bytes");
    client = http::HttpClient::Create();
    client->AddHeader(MessageIdHeader, std::to_string(id));
    client->AddHeader(SessionHeader, sessionId());
    const auto open = std::make_shared<OpenPost>();
    // Ended after the reply is queued, so that the post always counts as open or as pending.
    client->SetCompleted([post, open](http::HttpClient& sender, http::HttpResult& result) {
      uploadComplate(sender, result, post);
      open->End();
    });
    client->SetHandlerFailed([post, open](http::HttpClient&, const std::string& what) {
      NetworkSender::Instance().transportFailed(post.request, "its reply was not taken: " + what);
      open->End();
    });
    client->SetTimeouts({http::HttpClient::Timeouts{}.connectSeconds, transferTimeoutSeconds});
    client->SetMaxReplyBytes(maxReplyBytes);
    const std::string headers = DescribeHeaders(*client);
    client->UploadDataAsync(serverUri, std::move(body));
    eng::Debug::Log("request headers: " + headers);
  } catch (const http::WebException& e) {
    if (client) client->CancelAsync();
    NetworkSender::Instance().transportFailed(post.request, std::string("it cannot be posted: ") + e.what());
  } catch (const std::exception& e) {
    NetworkSender::Instance().transportFailed(post.request, std::string("it cannot be sent: ") + e.what());
  }
}

size_t HTTPClientAPI::openPosts() { return gOpenPosts.load(); }

void HTTPClientAPI::uploadComplate(http::HttpClient& sender, http::HttpResult& e, const Post& post) {
  const std::optional<std::string> idText = e.Header(MessageIdHeader);
  const std::optional<int32_t> id = ParseId(idText);
  if (e.tooLarge) {
    // The header may have named the reply before the rest was refused; the player is told at once.
    NetManager::NetPacket packet = Queued(id.value_or(0), {}, post);
    packet.unreadable = e.error;
    packet.tooLarge = true;
    NetManager::addPacket(std::move(packet));
    return;
  }
  // A redirect or an empty status carries no game reply, whatever its headers say.
  if (!e.body || e.status != kReplyStatus) {
    sender.CancelAsync();
    NetworkSender::Instance().transportFailed(
        post.request, e.body ? "HTTP status " + std::to_string(e.status) + " is no game reply" : e.error);
    return;
  }
  const std::string reply = "reply " + idText.value_or("<no id>");
  TakeSession(e, reply, post.request);
  if (!id) {
    NetworkSender::Instance().transportFailed(post.request,
                                              "its reply has no numeric message id: " + idText.value_or("<none>"));
    return;
  }
  NetManager::NetPacket packet = Queued(*id, std::move(*e.body), post);
  // The client asks for no encoding: a compressed body is bytes no reader of it knows.
  const std::string encoding = e.Header(ContentEncodingHeader).value_or(kIdentityEncoding);
  if (!EqualsIgnoringCase(encoding, kIdentityEncoding)) {
    packet.data.clear();
    packet.unreadable = "its body is encoded as \"" + encoding + "\", which the client does not read";
  }
  NetManager::addPacket(std::move(packet));
}

}  // namespace card_net

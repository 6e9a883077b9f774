#include "protocol/net/HTTPClientAPI.h"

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

std::mutex gSessionLock;
std::string gSessionId;

std::optional<int32_t> ParseId(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text->data() + text->size();
    auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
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
long HTTPClientAPI::transferTimeoutSeconds = 30;

std::string HTTPClientAPI::sessionId() {
    std::lock_guard<std::mutex> guard(gSessionLock);
    return gSessionId;
}

void HTTPClientAPI::setSessionId(const std::string& value) {
    std::lock_guard<std::mutex> guard(gSessionLock);
    gSessionId = value;
}

void HTTPClientAPI::cleanSessionId() { setSessionId(""); }

void HTTPClientAPI::SendByProtoBuf(const PacketDistributed& packet) {
    std::shared_ptr<http::HttpClient> client;
    try {
        const int32_t id = packet.getMessageID();
        std::vector<uint8_t> body = packet.ToByteArray();
        eng::Debug::Log("posting message " + std::to_string(id) + ", " + std::to_string(body.size()) + " bytes");
        client = http::HttpClient::Create();
        client->AddHeader(MessageIdHeader, std::to_string(id));
        client->AddHeader(SessionHeader, sessionId());
        client->SetCompleted(&HTTPClientAPI::uploadComplate);
        client->SetTimeouts({http::HttpClient::Timeouts{}.connectSeconds, transferTimeoutSeconds});
        const std::string headers = DescribeHeaders(*client);
        client->UploadDataAsync(serverUri, std::move(body));
        eng::Debug::Log("request headers: " + headers);
    } catch (const http::WebException& e) {
        eng::Debug::LogError(std::string("cannot post the request: ") + e.what());
        if (client) client->CancelAsync();
        NetworkSender::Instance().sendFinish(false);
    } catch (const std::exception& e) {
        eng::Debug::LogError(std::string("cannot send the request: ") + e.what());
        NetworkSender::Instance().sendFinish(false);
    }
}

void HTTPClientAPI::uploadComplate(http::HttpClient& sender, const http::HttpResult& e) {
    if (!e.body) {
        sender.CancelAsync();
        NetworkSender::Instance().sendFinish(false);
        eng::Debug::LogError("request failed: " + e.error);
        return;
    }
    setSessionId(e.Header(SessionHeader).value_or(""));
    const std::optional<std::string> idText = e.Header(MessageIdHeader);
    const std::optional<int32_t> id = ParseId(idText);
    if (!id) {
        NetworkSender::Instance().sendFinish(false);
        eng::Debug::LogError("reply without a numeric message id: " + idText.value_or("<none>"));
        return;
    }
    NetManager::addPacket(*id, *e.body);
}

}  // namespace card_net

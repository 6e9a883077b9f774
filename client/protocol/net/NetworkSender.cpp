#include "protocol/net/NetworkSender.h"

#include <string>

#include "engine/Debug.h"
#include "protocol/messages/PacketDistributed.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkReceiver.h"

namespace card_net {

namespace {
constexpr int32_t kLoginRequestId = 20002;
}

NetworkSender& NetworkSender::Instance() {
    static NetworkSender* sender = [] {
        NetManager::registierPacketHandler(std::make_unique<NetworkReceiver>());
        return new NetworkSender();
    }();
    return *sender;
}

void NetworkSender::send(UIListener::OnReceive callback, std::shared_ptr<PacketDistributed> packet,
                         bool showWaiting) {
    if (busy.load()) {
        eng::Debug::LogError("request dropped, another is in flight: " +
                             (packet ? std::to_string(packet->getMessageID()) : std::string("none")));
        return;
    }
    if (!packet) return;
    if (packet->getMessageID() != kLoginRequestId) {
        NetManager::lastCallback = callback;
        NetManager::lastPacket = packet;
        NetManager::lastShowWaiting = showWaiting;
    }
    eng::Debug::Log("sending message " + std::to_string(packet->getMessageID()));
    busy = true;
    UIListener& listener = UIListener::Instance();
    listener.callback = std::move(callback);
    listener.waiting = showWaiting;
    HTTPClientAPI::SendByProtoBuf(*packet);
}

void NetworkSender::sendFinish(bool ok) {
    if (!ok) eng::Debug::LogError("request ended without a reply");
    eng::Debug::Log("request finished");
    busy = false;
}

}  // namespace card_net

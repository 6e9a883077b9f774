#include "NetTestSupport.h"

#include <chrono>
#include <thread>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "http/HttpClient.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkReceiver.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"

using namespace card_net;

namespace {

void ResetNetworkLayer() {
    NetManager::Reset();
    NetManager::registierPacketHandler(std::make_unique<NetworkReceiver>());
    NetworkSender::Instance().busy = false;
    UIListener::Instance().callback = nullptr;
    UIListener::Instance().waiting = false;
    HTTPClientAPI::cleanSessionId();
    HTTPClientAPI::serverUri = HTTPClientAPI::defaultServerUrl;
}

}  // namespace

void NetTest::SetUp() {
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
    eng::PlayerPrefs::ResetForTests();
    Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
    ResetNetworkLayer();
    HTTPClientAPI::serverUri = server.url();
}

void NetTest::TearDown() {
    // No transfer of this test may complete into the next one.
    server.Release();
    http::HttpClient::WaitForAll();
    ResetNetworkLayer();
    Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
}

bool NetTest::WaitFor(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool NetTest::WaitForReplyOrEnd(size_t queued) {
    return WaitFor([queued] {
        return NetManager::pendingCount() >= queued || !NetworkSender::Instance().busy.load();
    });
}

#include "protocol/net/NetManager.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/BoxManager.h"
#include "core/LoginLogic.h"
#include "core/MainUILogic.h"
#include "engine/Debug.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetworkSender.h"
#include "tutorial/GuideManager.h"

namespace card_net {

namespace {

// Built before main, so they outlive the transfer workers (created on the first post), whose
// completions queue replies here.
std::mutex gQueueLock;
std::deque<NetManager::NetPacket> gPacketQueue;
std::vector<std::unique_ptr<HTTPPacketHandler>> gHandlers;
// The queue's length, readable without taking the lock the transfer threads enqueue under.
std::atomic<size_t> gQueued{0};

std::mutex& queueLock() { return gQueueLock; }
std::deque<NetManager::NetPacket>& packetQueue() { return gPacketQueue; }
std::vector<std::unique_ptr<HTTPPacketHandler>>& handlers() { return gHandlers; }

// Takes the oldest reply out under the lock; the lock is not held while it is dispatched.
std::optional<NetManager::NetPacket> takeOldest() {
  std::lock_guard<std::mutex> guard(queueLock());
  if (packetQueue().empty()) return std::nullopt;
  NetManager::NetPacket packet = std::move(packetQueue().front());
  packetQueue().pop_front();
  gQueued = packetQueue().size();
  return packet;
}

constexpr int32_t kRequestFailedId = -1;
constexpr int32_t kSessionDroppedId = 20001;
constexpr int32_t kSessionDroppedPopup = 20;
constexpr int32_t kReloginType = 0;

void ForgetListenerCallback() {
  UIListener& listener = UIListener::Instance();
  listener.callback = nullptr;
  listener.waiting = false;
}

}  // namespace

UIListener::OnReceive NetManager::lastCallback;
std::shared_ptr<PacketDistributed> NetManager::lastPacket;
bool NetManager::lastShowWaiting = false;

void NetManager::addPacket(int32_t id, std::vector<uint8_t> data, uint64_t request) {
  std::lock_guard<std::mutex> guard(queueLock());
  packetQueue().emplace_back(id, std::move(data), request);
  gQueued = packetQueue().size();
}

void NetManager::tick() {
  while (std::optional<NetPacket> packet = takeOldest()) {
    bool late = false;
    if (packet->request != kAnyRequest) {
      const NetworkSender& sender = NetworkSender::Instance();
      if (sender.isOfEndedSession(packet->request)) {
        eng::Debug::LogWarning("reply " + std::to_string(packet->id) + " answers request #" +
                               std::to_string(packet->request) + " of a session that has ended; it is dropped");
        continue;
      }
      late = packet->request != sender.currentRequest();
    }
    // One bad reply must not stop the replies queued after it.
    try {
      if (late)
        handleLatePacket(*packet);
      else
        handleNetPacket(packet->id, packet->data);
    } catch (const std::exception& e) {
      replyFailed(*packet, late, e.what());
    } catch (...) {
      replyFailed(*packet, late, "an unknown error");
    }
  }
}

void NetManager::handleLatePacket(const NetPacket& packet) {
  NetworkSender& sender = NetworkSender::Instance();
  eng::Debug::LogWarning("reply " + std::to_string(packet.id) + " answers request #" + std::to_string(packet.request) +
                         ", which had ended when request #" + std::to_string(sender.currentRequest()) + " (message " +
                         std::to_string(sender.currentMessageId()) + ") went out; it is applied and ends nothing");
  // A failure or a dropped session of the earlier request changes nothing the newer one has.
  if (packet.id == kRequestFailedId || packet.id == kSessionDroppedId) return;
  for (auto& handler : handlers()) {
    if (handler->handleLate(packet.id, packet.data)) return;
  }
  eng::Debug::LogError("no handler for reply " + std::to_string(packet.id));
}

void NetManager::replyFailed(const NetPacket& packet, bool late, const std::string& what) {
  const std::string reply = "reply " + std::to_string(packet.id);
  if (late) {
    eng::Debug::LogError(reply + " to the earlier request #" + std::to_string(packet.request) + " failed: " + what);
    return;
  }
  eng::Debug::LogError(reply + " failed: " + what + "; its request ends without its callback");
  NetworkSender& sender = NetworkSender::Instance();
  // A callback that failed ran after its request had ended; a newer request it sent goes on.
  if (!sender.isInFlight(packet.request)) return;
  if (UIListener::Instance().waiting) BoxManager::removeWaitingMessage();
  ForgetListenerCallback();
  if (packet.request == kAnyRequest)
    sender.sendFinish(false);
  else
    sender.sendFinish(false, packet.request);
}

void NetManager::handleNetPacket(int32_t id, const std::vector<uint8_t>& data) {
  if (id == kRequestFailedId) {
    // The waiting box stays to its time-out, which offers the re-send.
    ForgetListenerCallback();
    NetworkSender::Instance().sendFinish(false);
    eng::Debug::LogError("the server failed request, reply " + std::to_string(id));
    return;
  }
  if (id == kSessionDroppedId) {
    eng::Debug::LogWarning("the server dropped the session (reply " + std::to_string(id) +
                           "); its pop-up offers to log in again");
    BoxManager::showMessageByID(kSessionDroppedPopup);
    if (auto yes = BoxManager::getYesButton()) UIEventListener::Get(yes)->onClick.Add(&NetManager::returnLoginScene);
    ForgetListenerCallback();
    NetworkSender::Instance().sendFinish(true);
    return;
  }
  bool handled = false;
  for (auto& handler : handlers()) {
    if (handler->handle(id, data)) {
      handled = true;
      break;
    }
  }
  eng::Debug::Log("reply dispatched: " + std::to_string(id));
  if (!handled) eng::Debug::LogError("no handler for reply " + std::to_string(id));
}

void NetManager::registierPacketHandler(std::unique_ptr<HTTPPacketHandler> handler) {
  if (!handler) return;
  const HTTPPacketHandler& newHandler = *handler;
  const std::type_info& added = typeid(newHandler);
  for (auto& known : handlers()) {
    const HTTPPacketHandler& knownHandler = *known;
    eng::Debug::Log(std::string("registered handler: ") + typeid(knownHandler).name());
    eng::Debug::Log(std::string("new handler: ") + added.name());
    if (typeid(knownHandler) == added) return;
  }
  handlers().push_back(std::move(handler));
}

void NetManager::returnLoginScene(eng::Ref<eng::GameObject>) {
  HTTPClientAPI::cleanSessionId();
  LoginLogic::needReset = true;
  MainUILogic::needReset = true;
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  me->curEvolutionCard.reset();
  me->evolutionMaterials = {};
  me->curStrengthenCard.reset();
  GuideManager::get_Instance()->guideTimeOut(1);
  auto accounts = AccountManager::get_Instance();
  accounts->initAccount();
  NetworkSender::Instance().Login(&NetManager::LoginDone, accounts->GetLoginAccountID(), kReloginType);
}

void NetManager::forgetLastRequest() {
  lastCallback = nullptr;
  lastPacket.reset();
  lastShowWaiting = false;
}

void NetManager::LoginDone(bool) { NetworkSender::Instance().send(lastCallback, lastPacket, lastShowWaiting); }

void NetManager::ReLink(eng::Ref<eng::GameObject>) {
  NetworkSender::Instance().send(lastCallback, lastPacket, lastShowWaiting);
}

size_t NetManager::pendingCount() { return gQueued.load(); }

void NetManager::Reset() {
  {
    std::lock_guard<std::mutex> guard(queueLock());
    packetQueue().clear();
    gQueued = 0;
  }
  handlers().clear();
  forgetLastRequest();
}

}  // namespace card_net

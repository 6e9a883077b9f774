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
    // After a time-out and a re-send the first request's reply would free the second one and
    // run its callback with the first one's data.
    if (packet->request != kAnyRequest && packet->request != NetworkSender::Instance().currentRequest()) {
      eng::Debug::LogWarning("reply " + std::to_string(packet->id) + " to an earlier request arrived late; dropped");
      continue;
    }
    // One bad reply must not stop the replies queued after it.
    // Its request is ended, so the sender is not left in flight; its callback does not run.
    try {
      handleNetPacket(packet->id, packet->data);
    } catch (const std::exception& e) {
      eng::Debug::LogError("reply " + std::to_string(packet->id) + " failed: " + e.what());
      NetworkSender::Instance().sendFinish(false);
    } catch (...) {
      eng::Debug::LogError("reply " + std::to_string(packet->id) + " failed");
      NetworkSender::Instance().sendFinish(false);
    }
  }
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
  lastCallback = nullptr;
  lastPacket.reset();
  lastShowWaiting = false;
}

}  // namespace card_net

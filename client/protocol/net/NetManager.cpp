#include "protocol/net/NetManager.h"

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Debug.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/PacketDistributed.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetworkSender.h"
#include "tutorial/GuideManager.h"

namespace card_net {

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

// The queue's length, readable without taking the lock the transfer threads enqueue under.
std::atomic<size_t> gQueued{0};

constexpr int32_t kSessionDroppedPopup = 20;
constexpr int32_t kReloginType = 0;

bool Is(int32_t id, ID member) { return id == static_cast<int32_t>(member); }

std::string IdText(int32_t id) { return msg::MessageIDName(id) + " (" + std::to_string(id) + ")"; }

void ForgetListenerCallback() {
  UIListener& listener = UIListener::Instance();
  listener.callback = nullptr;
  listener.waiting = false;
}

// What is wrong with the id of a reply to a request whose answer is known; none when nothing is.
std::optional<std::string> WrongId(const NetManager::NetPacket& packet) {
  if (packet.expectedId == 0 || packet.id == packet.expectedId || NetManager::AnswersEveryRequest(packet.id))
    return std::nullopt;
  return "it answers " + IdText(packet.askedId) + ", whose answer is " + IdText(packet.expectedId);
}

bool InLesson() {
  const auto game = GameManager::get_Instance();
  return game && game->isGuideMode();
}

// The request is the player's only way on from the window shown, so that window asked. It goes
// back; in a lesson it stays, for the lesson's pointer waits on it.
void LeaveWindowThatAsked() {
  if (InLesson()) return;
  if (auto main = BoxManager::mainLogic()) main->LeaveCurrentWindow();
}

// After a request whose outcome is not known, the player's data is asked for again in the main
// scene, so that the model is the server's and the player sees whether it was done. Not in a
// lesson: the window shown again would take the lesson on as if the request had passed.
void ReloadPlayerDataInMainScene() {
  if (InLesson()) return;
  if (auto main = BoxManager::mainLogic()) main->ReloadPlayerData();
}

}  // namespace

// Built before main, so they outlive the transfer workers (created on the first post), whose
// completions queue replies here.
std::vector<std::unique_ptr<HTTPPacketHandler>> NetManager::handlers;
std::deque<NetManager::NetPacket> NetManager::packetQueue;
std::mutex NetManager::queueLock;

UIListener::OnReceive NetManager::lastCallback;
std::shared_ptr<PacketDistributed> NetManager::lastPacket;
bool NetManager::lastShowWaiting = false;
NetManager::SentRequest NetManager::lastSent;
std::deque<NetManager::Notice> NetManager::heldNotices;

void NetManager::addPacket(int32_t id, std::vector<uint8_t> data) { addPacket(NetPacket(id, std::move(data))); }

void NetManager::addPacket(NetPacket packet) {
  std::lock_guard<std::mutex> guard(queueLock);
  packetQueue.push_back(std::move(packet));
  gQueued = packetQueue.size();
}

// Takes the oldest reply out under the lock; the lock is not held while it is dispatched.
bool NetManager::takeOldest(NetPacket& out) {
  std::lock_guard<std::mutex> guard(queueLock);
  if (packetQueue.empty()) return false;
  out = std::move(packetQueue.front());
  packetQueue.pop_front();
  gQueued = packetQueue.size();
  return true;
}

bool NetManager::AnswersEveryRequest(int32_t id) {
  return Is(id, ID::RequestFailed) || Is(id, ID::SessionDropped) || Is(id, ID::SCErrorMsg);
}

void NetManager::tick() {
  NetPacket packet(0, {});
  while (takeOldest(packet)) {
    bool late = false;
    if (packet.request != kAnyRequest) {
      const NetworkSender& sender = NetworkSender::Instance();
      if (sender.isOfEndedSession(packet.request)) {
        eng::Debug::LogWarning("reply " + IdText(packet.id) + " answers request #" + std::to_string(packet.request) +
                               " of a session that has ended; it is dropped");
        continue;
      }
      late = packet.request != sender.currentRequest();
    }
    if (!packet.unreadable.empty()) {
      unreadable(packet, late, packet.unreadable);
      continue;
    }
    // A well-formed reply of another class would be applied as that class: a friend list for
    // the player's data would empty the model.
    if (const std::optional<std::string> wrong = WrongId(packet)) {
      unreadable(packet, late, *wrong);
      continue;
    }
    // One bad reply must not stop the replies queued after it.
    try {
      if (late)
        handleLatePacket(packet);
      else
        handleNetPacket(packet.id, packet.data);
    } catch (const std::exception& e) {
      unreadable(packet, late, std::string("its handling failed: ") + e.what());
    } catch (...) {
      unreadable(packet, late, "its handling failed");
    }
  }
  update();
}

void NetManager::update() {
  NetworkSender& sender = NetworkSender::Instance();
  if (const uint64_t failed = sender.takeFailure()) answerFailure(failed, WaitingBoxUp());
  showHeldNotice();
  sender.cover();
  sender.sendNext();
}

bool NetManager::WaitingBoxUp() {
  if (!UIListener::Instance().waiting) return false;
  const auto box = BoxManager::getCurrentBox();
  const auto controller = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
  return controller && controller->getMessageType() == BoxManager::MessageType::WaitingBox;
}

void NetManager::handleLatePacket(const NetPacket& packet) {
  NetworkSender& sender = NetworkSender::Instance();
  eng::Debug::LogWarning("reply " + IdText(packet.id) + " answers request #" + std::to_string(packet.request) +
                         ", which had ended when request #" + std::to_string(sender.currentRequest()) + " (message " +
                         IdText(sender.currentMessageId()) + ") went out; it is applied and ends nothing");
  // A failure or a dropped session of the earlier request changes nothing the newer one has.
  if (Is(packet.id, ID::RequestFailed) || Is(packet.id, ID::SessionDropped)) return;
  for (auto& handler : handlers) {
    if (handler->handleLate(packet.id, packet.data)) return;
  }
  eng::Debug::LogError("no handler for reply " + IdText(packet.id));
}

void NetManager::unreadable(const NetPacket& packet, bool late, const std::string& why) {
  // A reply too large to be read may not have said its id.
  const std::string reply = packet.id != 0 ? "reply " + IdText(packet.id) : std::string("the reply");
  if (late) {
    eng::Debug::LogError(reply + " to the earlier request #" + std::to_string(packet.request) +
                         " cannot be read and is not applied: " + why);
    return;
  }
  NetworkSender& sender = NetworkSender::Instance();
  // A callback that failed ran after its request had ended (a newer request it sent goes on);
  // a request whose waiting box gave up has told the player already.
  if (!sender.isInFlight(packet.request)) {
    eng::Debug::LogError(reply + " cannot be read: " + why);
    return;
  }
  const SentRequest failed = lastSent;
  if (UIListener::Instance().waiting) BoxManager::removeWaitingMessage();
  ForgetListenerCallback();
  sender.sendFinish(false, packet.request, reply + " cannot be read and is not applied: " + why);
  if (packet.tooLarge) {
    // Sent again it would be as large again.
    LeaveWindowThatAsked();
    if (!BoxManager::getCurrentBox()) BoxManager::showMessageByID(BoxManager::kAnswerTooLargePopup);
    return;
  }
  offerTryAgain(failed);
}

// The waiting box's time-out (MessageBoxController) sends any request again, but only in a fight
// or a lesson, which cannot go on without the answer: no answer came, so the request may never
// have reached the server. An answer that came but cannot be read says the server took the
// request: one that only asks is sent again at the player's yes, one that changes something is
// not, for it may have been done and would be done twice; the player's data, asked for again,
// shows whether it was.
void NetManager::offerTryAgain(const SentRequest& request) {
  if (request.packet && !NetworkSender::OnlyAsks(*request.packet)) {
    tell({BoxManager::kUnreadableChangePopup, &ReloadPlayerDataInMainScene});
    return;
  }
  SentRequest again = request;
  again.retried = false;
  tell({BoxManager::kUnreadableAnswerPopup,
        request.packet ? std::function<void()>([again] { NetworkSender::Instance().send(again); }) : nullptr});
}

void NetManager::answerFailure(uint64_t request, bool waitingBoxUp) {
  if (waitingBoxUp) return;
  if (request != lastSent.number || !lastSent.packet) {
    eng::Debug::LogWarning("request #" + std::to_string(request) +
                           " failed in the transport after a newer one went out; the newer one goes on");
    return;
  }
  SentRequest failed = lastSent;
  if (!NetworkSender::OnlyAsks(*failed.packet)) {
    tell({BoxManager::kNoConnectionChangePopup, &ReloadPlayerDataInMainScene});
    return;
  }
  const bool retried = failed.retried;
  failed.retried = !retried;
  if (!retried) {
    // A moment's loss of the connection should not cost the player a pop-up.
    eng::Debug::Log("request " + IdText(failed.packet->getMessageID()) + " is sent again once");
    NetworkSender::Instance().send(failed);
    return;
  }
  tell({BoxManager::kNoConnectionPopup, [failed] { NetworkSender::Instance().send(failed); }});
}

void NetManager::tell(Notice notice) {
  // The install is what failed: its message says all the player can do.
  if (BoxManager::damagedDataShown()) {
    eng::Debug::Log("Popup " + std::to_string(notice.popup) + " is not shown over the damaged-data message");
    return;
  }
  heldNotices.push_back(std::move(notice));
  showHeldNotice();
}

void NetManager::showHeldNotice() {
  if (heldNotices.empty() || BoxManager::getCurrentBox()) return;
  const Notice notice = std::move(heldNotices.front());
  heldNotices.pop_front();
  BoxManager::showMessageByID(notice.popup);
  const auto yes = BoxManager::getYesButton();
  if (!yes || !notice.yes) return;
  UIEventListener::Get(yes)->onClick.Add([yes = notice.yes](eng::Ref<eng::GameObject>) { yes(); });
}

void NetManager::handleNetPacket(int32_t id, const std::vector<uint8_t>& data) {
  if (Is(id, ID::RequestFailed)) {
    // A waiting box up stays to its time-out, which offers the re-send; without one, the failure
    // is answered as the transport's are.
    const bool boxUp = WaitingBoxUp();
    const bool asked = NetworkSender::Instance().isInFlight(kAnyRequest);
    ForgetListenerCallback();
    NetworkSender::Instance().sendFinish(false, kAnyRequest, "the server failed it (reply " + IdText(id) + ")");
    if (asked) answerFailure(lastSent.number, boxUp);
    return;
  }
  if (Is(id, ID::SessionDropped)) {
    eng::Debug::LogWarning("the server dropped the session (reply " + IdText(id) +
                           "); its pop-up offers to log in again");
    BoxManager::showMessageByID(kSessionDroppedPopup);
    if (auto yes = BoxManager::getYesButton()) UIEventListener::Get(yes)->onClick.Add(&NetManager::returnLoginScene);
    ForgetListenerCallback();
    // What waits would meet the dropped session too: it goes after the re-login's re-send.
    NetworkSender::Instance().holdWaiting();
    NetworkSender::Instance().sendFinish(true);
    return;
  }
  const bool asked = NetworkSender::Instance().isInFlight(kAnyRequest);
  bool handled = false;
  for (auto& handler : handlers) {
    if (handler->handle(id, data)) {
      handled = true;
      break;
    }
  }
  eng::Debug::Log("reply dispatched: " + IdText(id));
  if (handled) return;
  eng::Debug::LogError("no handler for reply " + IdText(id));
  // The handler has ended the request and taken its waiting box away; no callback ran, so the
  // request sent last is still the one this answered.
  if (asked) offerTryAgain(lastSent);
}

void NetManager::registierPacketHandler(std::unique_ptr<HTTPPacketHandler> handler) {
  if (!handler) return;
  const HTTPPacketHandler& newHandler = *handler;
  const std::type_info& added = typeid(newHandler);
  for (auto& known : handlers) {
    const HTTPPacketHandler& knownHandler = *known;
    eng::Debug::Log(std::string("registered handler: ") + typeid(knownHandler).name());
    eng::Debug::Log(std::string("new handler: ") + added.name());
    if (typeid(knownHandler) == added) return;
  }
  handlers.push_back(std::move(handler));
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
  lastSent = {};
  heldNotices.clear();
  NetworkSender::Instance().forgetWaiting();
}

void NetManager::LoginDone(bool) {
  NetworkSender& sender = NetworkSender::Instance();
  sender.send(lastCallback, lastPacket, lastShowWaiting);
  sender.releaseWaiting();
}

void NetManager::ReLink(eng::Ref<eng::GameObject>) {
  NetworkSender::Instance().send(lastCallback, lastPacket, lastShowWaiting);
}

size_t NetManager::pendingCount() { return gQueued.load(); }

void NetManager::Reset() {
  // First: it reaches the sender, whose making registers the reply handler.
  forgetLastRequest();
  {
    std::lock_guard<std::mutex> guard(queueLock);
    packetQueue.clear();
    gQueued = 0;
  }
  handlers.clear();
}

}  // namespace card_net

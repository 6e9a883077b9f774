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

// Its callback hears that the request ended without its answer; a callback that throws is
// logged and ends only itself.
void TellCaller(const NetManager::SentRequest& request) {
  if (!request.callback) return;
  try {
    request.callback(false);
  } catch (const std::exception& e) {
    eng::Debug::LogError("the callback of request " + IdText(request.packet ? request.packet->getMessageID() : 0) +
                         " failed: " + e.what());
  }
}

// The pop-ups of a request that ended without a usable answer, by how it ended: for one the rule
// sends again, and for one that may or may not have been done.
int32_t AgainPopup(NetManager::Unanswered how) {
  switch (how) {
    case NetManager::Unanswered::TimedOut: return BoxManager::kNoAnswerPopup;
    case NetManager::Unanswered::Failed: return BoxManager::kNoConnectionPopup;
    case NetManager::Unanswered::Unreadable: return BoxManager::kUnreadableAnswerPopup;
    case NetManager::Unanswered::TooLarge: return BoxManager::kAnswerTooLargePopup;
  }
  return BoxManager::kNoAnswerPopup;
}

int32_t MayBeDonePopup(NetManager::Unanswered how) {
  switch (how) {
    case NetManager::Unanswered::TimedOut: return BoxManager::kNoAnswerChangePopup;
    case NetManager::Unanswered::Failed: return BoxManager::kNoConnectionChangePopup;
    case NetManager::Unanswered::Unreadable: return BoxManager::kUnreadableChangePopup;
    case NetManager::Unanswered::TooLarge: return BoxManager::kAnswerTooLargePopup;
  }
  return BoxManager::kNoAnswerChangePopup;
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
std::deque<NetManager::Notice> NetManager::heldNotices;
uint64_t NetManager::lastApplied = 0;
NetManager::TimedOutRequest NetManager::timedOut;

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
      if (late) {
        handleLatePacket(packet);
      } else {
        handleNetPacket(packet.id, packet.data);
        if (packet.request != kAnyRequest && !AnswersEveryRequest(packet.id)) lastApplied = packet.request;
      }
      if (Is(packet.id, ID::SCErrorMsg) || lastApplied == packet.request) {
        settleTimedOut(packet.request, !Is(packet.id, ID::SCErrorMsg));
      }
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
  const NetworkSender::Life last = sender.last();
  if (const uint64_t timedOut = sender.watchTime(); timedOut != 0 && timedOut == last.request.number)
    answerEnd(last.request, Unanswered::TimedOut);
  if (const uint64_t failed = sender.takeFailure()) {
    const NetworkSender::Life ended = sender.last();
    if (failed == ended.request.number && ended.request.packet)
      answerEnd(ended.request, Unanswered::Failed);
    else
      eng::Debug::LogWarning("request #" + std::to_string(failed) +
                             " failed in the transport after a newer one went out; the newer one goes on");
  }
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
  // A failure or a dropped session of the earlier request changes nothing the newer one has.
  if (Is(packet.id, ID::RequestFailed) || Is(packet.id, ID::SessionDropped)) return;
  // What a newer request's reply brought is the server's later word: this one would undo it.
  if (packet.request < lastApplied) {
    eng::Debug::Log("reply " + IdText(packet.id) + " answers request #" + std::to_string(packet.request) +
                    ", which had ended; the reply to the newer request #" + std::to_string(lastApplied) +
                    " is applied already, so this older one is not");
    return;
  }
  eng::Debug::LogWarning("reply " + IdText(packet.id) + " answers request #" + std::to_string(packet.request) +
                         ", which had ended when request #" + std::to_string(sender.currentRequest()) + " (message " +
                         IdText(sender.currentMessageId()) + ") went out; it is applied and ends nothing");
  for (auto& handler : handlers) {
    if (handler->handleLate(packet.id, packet.data)) {
      if (!AnswersEveryRequest(packet.id)) lastApplied = packet.request;
      settleTimedOut(packet.request, !Is(packet.id, ID::SCErrorMsg));
      return;
    }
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
  // A callback that failed ran after its request had ended (a newer request it sent goes on);
  // a request that timed out has told the player already.
  if (!NetworkSender::Instance().isInFlight(packet.request)) {
    eng::Debug::LogError(reply + " cannot be read: " + why);
    return;
  }
  endUnusable(packet.request, packet.tooLarge ? Unanswered::TooLarge : Unanswered::Unreadable,
              reply + " cannot be read and is not applied: " + why);
}

void NetManager::endUnusable(uint64_t request, Unanswered how, const std::string& why) {
  NetworkSender& sender = NetworkSender::Instance();
  const NetworkSender::Life ended = sender.last();
  sender.sendFinish(false, request, why);
  if (request == kAnyRequest || request == ended.request.number)
    answerEnd(ended.request, how);
  else
    ForgetListenerCallback();
}

void NetManager::answerEnd(SentRequest request, Unanswered how) {
  if (WaitingBoxUp()) BoxManager::removeWaitingMessage();
  ForgetListenerCallback();
  if (!request.packet) {
    // Nothing to send again; the player still reads what happened.
    tell({AgainPopup(how), nullptr, nullptr});
    return;
  }
  const std::string name = IdText(request.packet->getMessageID());
  if (how == Unanswered::TooLarge) {
    LeaveWindowThatAsked();
    TellCaller(request);
    tell({BoxManager::kAnswerTooLargePopup, nullptr, nullptr});
    return;
  }
  if (NetworkSender::MaySendAgain(*request.packet)) {
    // A moment's loss of the connection should not cost the player a pop-up.
    if (how == Unanswered::Failed && !request.retried) {
      eng::Debug::Log("request " + name + " is sent again once");
      request.retried = true;
      NetworkSender::Instance().send(request);
      return;
    }
    request.retried = false;
    eng::Debug::Log("request " + name + " ended without its answer; its pop-up offers to send it again");
    Notice notice{AgainPopup(how),
                  [request] {
                    if (timedOut.request.number == request.number) timedOut = {};
                    lastCallback = request.callback;
                    lastPacket = request.packet;
                    lastShowWaiting = request.showWaiting;
                    ReLink();
                  },
                  [request] {
                    if (timedOut.request.number == request.number) timedOut = {};
                    TellCaller(request);
                  }};
    if (how == Unanswered::TimedOut) {
      timedOut = {request, {}};
      notice.request = request.number;
    }
    tell(std::move(notice));
    return;
  }
  // It may have been done: sent again it could be done twice. The player's data says.
  eng::Debug::Log("request " + name +
                  " ended without its answer and is not sent again; the player's data is asked for");
  Notice notice{MayBeDonePopup(how),
                [request] {
                  if (timedOut.request.number == request.number) timedOut = {};
                  AskPlayerDataAgain([request] { TellCaller(request); });
                },
                nullptr};
  if (how == Unanswered::TimedOut) {
    timedOut = {request, {}};
    notice.request = request.number;
  }
  tell(std::move(notice));
}

void NetManager::settleTimedOut(uint64_t request, bool ok) {
  if (request == kAnyRequest || timedOut.request.number != request) return;
  const TimedOutRequest settled = std::move(timedOut);
  timedOut = {};
  std::erase_if(heldNotices, [request](const Notice& notice) { return notice.request == request; });
  if (settled.box && BoxManager::getCurrentBox() == settled.box) BoxManager::removeMessage();
  eng::Debug::Log("request #" + std::to_string(request) + " was answered after its time-out; its pop-up is withdrawn");
  if (!settled.request.callback) return;
  if (ok) {
    settled.request.callback(true);
  } else {
    TellCaller(settled.request);
  }
}

void NetManager::AskPlayerDataAgain(std::function<void()> then) {
  // Logged out there is no player's data to ask for.
  if (HTTPClientAPI::sessionId().empty()) {
    if (then) then();
    return;
  }
  NetworkSender::Instance().RecieveUserInfo([then = std::move(then)](bool) {
    if (const auto main = BoxManager::mainLogic()) {
      main->refreshTopBar();
      // In a lesson the window shown again would take the lesson on as if the request had passed.
      if (!InLesson()) main->ReshowCurrentWindow();
    }
    if (then) then();
  });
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
  if (notice.request != 0 && notice.request == timedOut.request.number) timedOut.box = BoxManager::getCurrentBox();
  if (const auto yes = BoxManager::getYesButton(); yes && notice.yes)
    UIEventListener::Get(yes)->onClick.Add([run = notice.yes](eng::Ref<eng::GameObject>) { run(); });
  if (const auto no = BoxManager::getNoButton(); no && notice.no)
    UIEventListener::Get(no)->onClick.Add([run = notice.no](eng::Ref<eng::GameObject>) { run(); });
}

void NetManager::handleNetPacket(int32_t id, const std::vector<uint8_t>& data) {
  NetworkSender& sender = NetworkSender::Instance();
  if (Is(id, ID::RequestFailed)) {
    // A failed answer closes the waiting box with its own pop-up at once.
    if (!sender.isInFlight(kAnyRequest)) {
      eng::Debug::LogError("reply " + IdText(id) + " came with no request in flight");
      return;
    }
    endUnusable(kAnyRequest, Unanswered::Failed, "the server failed it (reply " + IdText(id) + ")");
    return;
  }
  if (Is(id, ID::SessionDropped)) {
    eng::Debug::LogWarning("the server dropped the session (reply " + IdText(id) +
                           "); its pop-up offers to log in again");
    // The request that met it was not done: it goes again after the re-login.
    const NetworkSender::Life met = sender.last();
    if (met.request.packet && met.request.packet->getMessageID() != static_cast<int32_t>(ID::CSLogin)) {
      lastCallback = met.request.callback;
      lastPacket = met.request.packet;
      lastShowWaiting = met.request.showWaiting;
    }
    if (WaitingBoxUp()) BoxManager::removeWaitingMessage();
    BoxManager::showMessageByID(kSessionDroppedPopup);
    if (auto yes = BoxManager::getYesButton()) UIEventListener::Get(yes)->onClick.Add(&NetManager::returnLoginScene);
    ForgetListenerCallback();
    // What waits would meet the dropped session too: it goes after the re-login's re-send.
    sender.holdWaiting();
    sender.sendFinish(true);
    return;
  }
  const bool asked = sender.isInFlight(kAnyRequest);
  bool handled = false;
  for (auto& handler : handlers) {
    if (handler->handle(id, data)) {
      handled = true;
      break;
    }
  }
  eng::Debug::Log("reply dispatched: " + IdText(id));
  if (handled) return;
  // No handler ended the request: nothing was applied and no callback ran.
  if (asked)
    endUnusable(kAnyRequest, Unanswered::Unreadable, "no handler knows reply " + IdText(id));
  else
    eng::Debug::LogError("no handler for reply " + IdText(id));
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
  heldNotices.clear();
  timedOut = {};
  NetworkSender::Instance().forgetWaiting();
}

void NetManager::LoginDone(bool ok) {
  NetworkSender& sender = NetworkSender::Instance();
  if (!ok) {
    // Its own pop-up has told the player; the requests that waited stay for a later re-login.
    const SentRequest met{lastCallback, lastPacket, lastShowWaiting};
    lastCallback = nullptr;
    lastPacket.reset();
    TellCaller(met);
    return;
  }
  ReLink();
  sender.releaseWaiting();
}

void NetManager::ReLink(eng::Ref<eng::GameObject>) {
  if (!lastPacket) return;
  SentRequest again{std::move(lastCallback), std::move(lastPacket), lastShowWaiting};
  lastCallback = nullptr;
  lastPacket.reset();
  lastShowWaiting = false;
  NetworkSender::Instance().send(std::move(again));
}

size_t NetManager::pendingCount() { return gQueued.load(); }

void NetManager::Reset() {
  // First: it reaches the sender, whose making registers the reply handler.
  forgetLastRequest();
  lastApplied = 0;
  {
    std::lock_guard<std::mutex> guard(queueLock);
    packetQueue.clear();
    gQueued = 0;
  }
  handlers.clear();
}

}  // namespace card_net

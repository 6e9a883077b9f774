/*
 * Builds the messages the client asks the server with and sends them one at a time. The public
 * methods fill a packet from their arguments and the player model and hand it to send, which
 * refuses it, queues it while another request flies, or passes it to go. That step numbers the
 * request, records it in last_, sets up the waiting box and the listener's callback, and calls
 * HTTPClientAPI. A request ends through finish or endSession, which clear busy; sendNext then lets
 * the oldest waiting one go. The number, busy flag and record are shared with other threads under
 * requestLock_, while the waiting queue has no lock and belongs to one thread. The table kReplies
 * decides which reply answers a request and whether it may be repeated.
 */
#include "protocol/net/NetworkSender.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "battle/field/BattleCardManager.h"
#include "core/LogText.h"
#include "core/PlayerPrefsX.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/iPhoneSettings.h"
#include "native/DeviceHelper.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkReceiver.h"

namespace card_net {

namespace msg = kelgame::message;
using eng::PlayerPrefs;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using ID = msg::MessageID;

namespace {

constexpr int32_t kPvpRound = 3;
constexpr int32_t kReviveCostStep = 500;  // the k-th revive costs 1000 * k

template <class T>
std::shared_ptr<T> Create(ID id) {
  // T must be the class CreatePacket builds for this id: a mismatch makes the cast yield null, and
  // the builders below use the result without looking.
  return std::dynamic_pointer_cast<T>(
      std::shared_ptr<PacketDistributed>(PacketDistributed::CreatePacket(static_cast<int32_t>(id))));
}

int64_t AccountId() { return Obj_MyselfPlayer::GetMe()->accountID; }

// The request fields that are 32-bit carry the account id's low 32 bits.
int32_t AccountIdLow32() { return static_cast<int32_t>(static_cast<uint32_t>(AccountId())); }

std::string CardLine(const msg::BattleCard& card) {
  return "battle card guid " + std::to_string(card.Cardguid()) + ", template " + std::to_string(card.CardID()) +
         ", position " + std::to_string(card.Place_idx()) + ", state " + std::to_string(card.State()) + ", friend " +
         std::to_string(card.Isfriend());
}

// Reads the before* fields of the model, so both fight builders call it straight after
// SetBattleBeforeDate.
void LogBeforeBattle(const Obj_MyselfPlayer& me) {
  eng::Debug::Log("before the fight: level " + std::to_string(me.beforeLevel) + ", exp " +
                  std::to_string(me.beforeExp) + ", stamina cap " + std::to_string(me.beforeExpMax) + ", leadership " +
                  std::to_string(me.beforeLeadership) + ", bag " + std::to_string(me.beforeBagMax) + ", friends " +
                  std::to_string(me.beforeFriendNumMax));
}

msg::BattleCard MakeBattleCard(int64_t guid, int32_t templateId, int32_t position, int32_t state, int32_t isFriend) {
  msg::BattleCard card;
  card.SetCardguid(static_cast<uint64_t>(guid));
  card.SetCardID(templateId);
  card.SetPlace_idx(position);
  card.SetState(state);
  card.SetIsfriend(isFriend);
  return card;
}

// Dead mark of a card in a later fight of the stage, from the battle screen.
int32_t LaterFightState(int64_t guid) {
  auto onScreen = BattleCardManager::GetMe()->FindCardByGUID(guid);
  // A card missing from the screen is logged and goes out as 0, the same value a living card has,
  // so the fight request is still sent.
  if (!onScreen) {
    eng::Debug::LogError("card not on the battle screen: " + std::to_string(guid));
    return 0;
  }
  // Just a state of exactly 1 is passed on; every other screen state becomes 0.
  return onScreen->state == 1 ? 1 : 0;
}

// The usage counters that exist, ascending.
void AddUsageCounters(msg::CSLogin& request) {
  for (int32_t id = PlayerPrefsX::kFirstButtonStatId; id <= PlayerPrefsX::kLastButtonStatId; ++id) {
    const std::string key = PlayerPrefsX::ButtonStatKeyOf(id);
    // A counter that was never stored is left out, while one stored as 0 is sent.
    // NetworkReceiver::applyLogin deletes these keys once a login reply is applied, so a login
    // that gets no answer leaves them to go out with the next one.
    if (!PlayerPrefs::HasKey(key)) continue;
    msg::ButtonInfo info;
    info.SetId(id);
    info.SetValue(PlayerPrefs::GetInt(key, 0));
    request.AddInfo(std::move(info));
  }
}

void AddDeviceFields(msg::CSLogin& request) {
  request.SetArea(DeviceHelper::GetUserLocale());
  request.SetCountry(DeviceHelper::GetUserContry());
  request.SetDevice(NetworkSender::DeviceModelText(eng::iPhoneSettings::generation()));
  request.SetDeviceSystem(DeviceHelper::GetSystemName());
  request.SetNetworkType(DeviceHelper::GetNetworkState());
  request.SetDownloadType(DeviceHelper::GetChannelID());
  request.SetOperator(DeviceHelper::GetNetWorkProvider());
  eng::Debug::Log("login device: " + request.Device());
  AddUsageCounters(request);
  if (PlayerPrefs::HasKey(NetPrefKeys::LastServerAccountIdKey)) {
    // A saved id that is not a number is damage; the server would take it for another account.
    const std::string last = PlayerPrefs::GetString(NetPrefKeys::LastServerAccountIdKey);
    int64_t id = 0;
    // The parse serves as a check alone; what is sent is the saved text. It must use up the whole
    // text: "12a" stops at the "a", so end is short of the text's end and the id is left out, as
    // is a number too big for 64 bits.
    const auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), id);
    if (ec == std::errc() && end == last.data() + last.size())
      request.SetLastAccountId(last);
    else
      eng::Debug::LogWarning("Saved last account id is not a number; the login goes without it");
  }
}

// What a request does on the server. One that only asks, sent twice, does nothing more than
// once: the login (a session, the account's game as it was), the user data, the lists. One that
// changes something (a draw, a feed, a sale, a mail, a purchase step, a binding) would be done
// twice. The login and the user data ask, but for their forms that make something: a
// registration makes a maker account, a new player's user data makes the player.
enum class Effect { Asks, Changes, AsksUnlessItMakes };
using Repeat = NetworkSender::Repeat;

// Every request the client sends: the reply that answers it, what it does, and how the server
// tells it sent again from a new one.
struct RequestReply {
  ID request;
  ID reply;
  // OnlyAsks decides by this, and through it send's test for a copy already on its way.
  Effect effect;
  // MaySendAgain looks at this for a request that does more than ask.
  Repeat repeat;
};
constexpr Repeat kAsks = Repeat::NeedsNoTelling;
constexpr Repeat kNotTold = Repeat::NotTold;
// One row for each request id, as RowOf takes the first match. A new message needs its row here,
// or send refuses it, and a case in NetworkReceiver::apply, or its reply counts as one no handler
// knows.
constexpr RequestReply kReplies[] = {
    {ID::CSLogin, ID::SCLoginRet, Effect::AsksUnlessItMakes, kAsks},
    {ID::CSAskUserData, ID::SCAskUserData, Effect::AsksUnlessItMakes, kAsks},
    // The server keeps the open stage's rounds with their replies.
    {ID::CSBattleData, ID::SCBattleData, Effect::Changes, Repeat::ByStageAndRound},
    {ID::CSPVPBattleData, ID::SCPVPBattleData, Effect::Changes, kNotTold},
    {ID::CSChangeMember, ID::SCChangeMember, Effect::Changes, kNotTold},
    {ID::CSCardCombining, ID::SCCardCombiningRet, Effect::Changes, kNotTold},
    {ID::CSCardEvolve, ID::SCCardEvolveRet, Effect::Changes, kNotTold},
    {ID::CSCardStrengthen, ID::SCCardStrengthenRet, Effect::Changes, kNotTold},
    {ID::CSFriendsList, ID::SCFriendsList, Effect::Asks, kAsks},
    {ID::CSSearchFriend, ID::SCSearchFriend, Effect::Asks, kAsks},
    {ID::CSGiveFriendPower, ID::SCGiveFriendPower, Effect::Changes, kNotTold},
    {ID::CSGetFriendPower, ID::SCGetFriendPower, Effect::Changes, kNotTold},
    {ID::CSADDFriend, ID::SCADDFriend, Effect::Changes, kNotTold},
    {ID::CSDeleteFriend, ID::SCDeleteFriend, Effect::Changes, kNotTold},
    {ID::CSGetRandomAssistanceList, ID::SCGetRandomAssistanceList, Effect::Asks, kAsks},
    {ID::CSSellCard, ID::SCSellCard, Effect::Changes, kNotTold},
    {ID::CSMailList, ID::SCMailList, Effect::Asks, kAsks},
    {ID::CSMailDelete, ID::SCMailDelete, Effect::Changes, kNotTold},
    {ID::CSMailSend, ID::SCMailSend, Effect::Changes, kNotTold},
    {ID::CSMailFriend, ID::SCMailFriend, Effect::Changes, kNotTold},
    {ID::CSMailSystem, ID::SCMailSystem, Effect::Changes, kNotTold},
    {ID::CSMailRead, ID::SCMailRead, Effect::Changes, kNotTold},
    {ID::CSGMcmds, ID::SCGMcmds, Effect::Changes, kNotTold},
    {ID::CSTaskList, ID::SCTaskList, Effect::Asks, kAsks},
    {ID::CSFinishTask, ID::SCFinishTask, Effect::Changes, kNotTold},
    {ID::CSShop, ID::SCShopRet, Effect::Changes, kNotTold},
    {ID::CSGamble, ID::SCGambleRet, Effect::Changes, kNotTold},
    {ID::CSGuide, ID::SCGuide, Effect::Changes, kNotTold},
    {ID::CSChangeName, ID::SCChangeName, Effect::Changes, kNotTold},
    {ID::CSBindAccount, ID::SCBindAccount, Effect::Changes, kNotTold},
    {ID::CSAskPVPList, ID::SCAskPVPList, Effect::Asks, kAsks},
    {ID::CSAskScoreShopFresh, ID::SCAskScoreShopFresh, Effect::Asks, kAsks},
    {ID::CSPVPShop, ID::SCPVPShopRet, Effect::Changes, kNotTold},
    {ID::CSProductList, ID::SCProductList, Effect::Asks, kAsks},
    {ID::CSClearBattleData, ID::SCClearBattleData, Effect::Changes, kNotTold},
    {ID::CSRandomCardFree, ID::SCRandomCardFree, Effect::Changes, kNotTold},
    {ID::CS20038, ID::SC30038, Effect::Asks, kAsks},
    // A verification credits an order once; the server answers the order verified again by its id.
    {ID::CS20039, ID::SC30039, Effect::Changes, Repeat::ByOrderId},
    {ID::CS20040, ID::SC30040, Effect::Asks, kAsks},
    {ID::CS20041, ID::SC30041, Effect::Changes, Repeat::ByOrderId},
    {ID::CSscode, ID::SCscode, Effect::Changes, kNotTold},
    {ID::CSPPProductList, ID::SCPPProductList, Effect::Asks, kAsks},
    {ID::CSPPVerifyCharge, ID::SCPPVerifyCharge, Effect::Changes, Repeat::ByOrderId},
};

// A request that only asks needs no telling; one that changes something is told or not.
constexpr bool RowsAgree() {
  // A row is wrong when both tests give the same answer. Changes with NeedsNoTelling is true ==
  // true, and Asks with NotTold is false == false; both stop the build. AsksUnlessItMakes counts
  // as asking here, so it needs NeedsNoTelling.
  for (const RequestReply& row : kReplies)
    if ((row.effect == Effect::Changes) == (row.repeat == Repeat::NeedsNoTelling)) return false;
  return true;
}
static_assert(RowsAgree(), "a changing request's repeat is told or not; an asking one's needs no telling");

// A plain scan of the constant table; the pointer stays valid for the whole run. Null means an id
// without a row, and each caller picks its own cautious answer for that.
const RequestReply* RowOf(int32_t requestId) {
  for (const RequestReply& row : kReplies)
    if (static_cast<int32_t>(row.request) == requestId) return &row;
  return nullptr;
}

// The forms of an asking request that make something.
bool Makes(const PacketDistributed& request) {
  // Login never sets Type, so a game login stops at HasType and counts as asking; VeloLogin sets
  // it and is judged by its value.
  if (const auto* login = dynamic_cast<const msg::CSLogin*>(&request))
    return login->HasType() && login->Type() == NetworkSender::kRegisterLogin;
  if (const auto* ask = dynamic_cast<const msg::CSAskUserData*>(&request))
    return ask->IsNewUser() == NetworkSender::kNewUser;
  // OnlyAsks comes here just for rows marked AsksUnlessItMakes. Another message given that mark
  // needs a branch above, otherwise its making form would be taken for a harmless question and
  // sent again.
  return false;
}

std::string RequestText(int32_t messageId) {
  return msg::MessageIDName(messageId) + " (" + std::to_string(messageId) + ")";
}

std::shared_ptr<msg::CSLogin> NewLogin() {
  auto request = Create<msg::CSLogin>(ID::CSLogin);
  request->SetMid(GameManager::getMacAddress());
  request->SetVersion(DeviceHelper::GetVersionNumber());
  return request;
}

}  // namespace

NetworkSender& NetworkSender::Instance() {
  // The static's initialiser runs once, even with several threads calling. It registers the
  // receiver before anyone gets the sender, so no request can leave without a handler for its
  // reply. The object is never deleted, so a transfer thread still running at exit does not meet a
  // destroyed sender.
  static NetworkSender* sender = [] {
    NetManager::registierPacketHandler(std::make_unique<NetworkReceiver>());
    return new NetworkSender();
  }();
  return *sender;
}

// NetManager::Reset drops the handlers, so the receiver is registered anew right after it. The
// request number is not set back: it goes on counting, and a reply numbered in an earlier test
// case cannot pass for one to a new request.
void NetworkSender::ResetForTests() {
  NetworkSender& sender = Instance();
  NetManager::Reset();
  NetManager::registierPacketHandler(std::make_unique<NetworkReceiver>());
  {
    std::lock_guard<std::mutex> guard(sender.requestLock_);
    sender.busy = false;
  }
  sender.held_ = false;
  sender.failed_ = 0;
  {
    std::lock_guard<std::mutex> guard(sender.requestLock_);
    sender.last_ = {};
  }
  UIListener::Instance().callback = nullptr;
  UIListener::Instance().waiting = false;
  HTTPClientAPI::cleanSessionId();
  HTTPClientAPI::serverUri = HTTPClientAPI::defaultServerUrl;
  HTTPClientAPI::transferTimeoutSeconds = HTTPClientAPI::defaultTransferTimeoutSeconds;
}

bool NetworkSender::HasRow(int32_t requestId) { return RowOf(requestId) != nullptr; }

// Gives 0 for a request without a row, the value NetPacket::expectedId has for a reply id that is
// not known.
int32_t NetworkSender::ReplyIdOf(int32_t requestId) {
  const RequestReply* row = RowOf(requestId);
  return row ? static_cast<int32_t>(row->reply) : 0;
}

// Answers for this very packet, not just its id: a CSAskUserData from GetUserInfo only asks, one
// from createNewUser does not. An id without a row counts as changing something, the cautious
// side.
bool NetworkSender::OnlyAsks(const PacketDistributed& request) {
  const RequestReply* row = RowOf(request.getMessageID());
  if (!row) return false;
  switch (row->effect) {
    case Effect::Asks: return true;
    case Effect::Changes: return false;
    case Effect::AsksUnlessItMakes: return !Makes(request);
  }
  return false;
}

NetworkSender::Repeat NetworkSender::RepeatOf(int32_t requestId) {
  const RequestReply* row = RowOf(requestId);
  return row ? row->repeat : Repeat::NotTold;
}

// Three examples: CSMailList only asks, so yes; CSBattleData changes the game but is told by stage
// and round, so yes; CSSellCard is NotTold, so no. A registering CSLogin is stopped by OnlyAsks
// and then falls to NeedsNoTelling, which here means no.
bool NetworkSender::MaySendAgain(const PacketDistributed& request) {
  if (OnlyAsks(request)) return true;
  switch (RepeatOf(request.getMessageID())) {
    case Repeat::ByStageAndRound:
    case Repeat::ByOrderId: return true;
    case Repeat::NeedsNoTelling:  // the making form of an asking request
    case Repeat::NotTold: return false;
  }
  return false;
}

void NetworkSender::send(OnReceive callback, std::shared_ptr<PacketDistributed> packet, bool showWaiting) {
  send(Request{std::move(callback), std::move(packet), showWaiting});
}

// The request meets the first case that fits. A null packet is dropped silently; an id without a
// row has its callback hear false; a changing request equal to one under way is dropped with a
// pop-up, its callback not run; while the sender is busy it joins the queue; otherwise it goes at
// once.
void NetworkSender::send(Request request) {
  if (!request.packet) return;
  const int32_t id = request.packet->getMessageID();
  // Without its row nothing says which reply answers it or whether it may go again.
  if (!HasRow(id)) {
    eng::Debug::LogError("request " + RequestText(id) +
                         " has no row in the sender's table of replies and is not sent; give it one");
    if (request.callback) request.callback(false);
    return;
  }
  // Guards against a second tap, such as the same cards sold twice, being queued behind the first
  // and done again. A request that only asks skips the test, for repeating it does no harm.
  if (!OnlyAsks(*request.packet) && onItsWay(*request.packet)) {
    eng::Debug::Log("request " + RequestText(id) + " is on its way already; the player is told to wait for its answer");
    BoxManager::showMessageByID(BoxManager::kWaitForAnswerPopup);
    return;
  }
  if (busy.load()) {
    eng::Debug::Log("request " + RequestText(id) + " waits for " + RequestText(currentMessageId()) + " to end");
    waiting_.push_back(std::move(request));
    return;
  }
  // With a box open that the player has yet to read, the request goes without its waiting box,
  // which would otherwise take that box's place; cover can put it up later.
  go(std::move(request), !BoxManager::boxToReadShown());
}

bool NetworkSender::onItsWay(const PacketDistributed& packet) const {
  const int32_t id = packet.getMessageID();
  const auto bytes = packet.ToByteArray();
  // Two requests are the same when their ids and serialised bytes agree, so a sale of other cards
  // is a new request. The id is compared first, which spares serialising packets of another kind.
  const auto same = [&](const std::shared_ptr<PacketDistributed>& other) {
    return other && other->getMessageID() == id && other->ToByteArray() == bytes;
  };
  {
    std::lock_guard<std::mutex> guard(requestLock_);
    // The record counts only when its number is the current one: between begin and the storing of
    // the new record, last_ still holds the request before.
    if (busy && last_.request.number == requestNumber_ && same(last_.request.packet)) return true;
  }
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const Request& r) { return same(r.packet); });
}

void NetworkSender::sendNext() {
  if (held_ || waiting_.empty() || busy.load()) return;
  // Taken off the queue before it goes: if it cannot be sent, abandon runs its callback at once,
  // and that callback may call send and touch the queue. One request leaves per call, since go
  // makes the sender busy and the others wait for its end.
  Request next = std::move(waiting_.front());
  waiting_.pop_front();
  go(std::move(next), !BoxManager::boxToReadShown());
}

// Stops sendNext alone. Since send does not look at held_, a request made while the queue is held,
// such as the login that must come first, still goes at once if the sender is free.
void NetworkSender::holdWaiting() { held_ = true; }
void NetworkSender::releaseWaiting() { held_ = false; }

// The callbacks of the dropped requests are not run. The hold is lifted too, so that requests of
// the next account are not stuck behind it.
void NetworkSender::forgetWaiting() {
  if (!waiting_.empty())
    eng::Debug::Log(std::to_string(waiting_.size()) + " requests waiting to go are dropped with the session's account");
  waiting_.clear();
  held_ = false;
}

// May be called every frame: once the waiting box is up it is itself the current box, and the
// second test returns. The listener's waiting flag is set with it, because NetworkReceiver closes
// the box on a refusal just when that flag is set.
void NetworkSender::cover() {
  if (!isInFlight(NetManager::kAnyRequest) || BoxManager::getCurrentBox()) return;
  BoxManager::showMessageByID(kWaitingPopup);
  UIListener::Instance().waiting = true;
}

// Returns the number of the request it has just ended for lateness, or 0 when there is none.
uint64_t NetworkSender::watchTime() {
  uint64_t number = 0;
  {
    // The lock is confined to this block because finish takes the same non-recursive mutex;
    // calling it from inside would deadlock.
    std::lock_guard<std::mutex> guard(requestLock_);
    // The number test keeps a request from being timed by its predecessor's sentAt. An age of
    // exactly kTimeoutSeconds is still in time.
    if (!busy || last_.request.number != requestNumber_ ||
        eng::Time::realtimeSinceStartup() - last_.sentAt <= kTimeoutSeconds)
      return 0;
    number = requestNumber_;
  }
  finish(false, number, "no answer within " + std::to_string(static_cast<int>(kTimeoutSeconds)) + " seconds", false,
         Stage::TimedOut);
  return number;
}

// Order matters here: the record, the box and the listener's callback are in place before the
// packet is handed over, so a failure that comes back straight away finds the request it belongs
// to. The request is copied into the record rather than moved, since the original is still needed
// for the callback, for abandon and for the sending itself.
void NetworkSender::go(Request request, bool boxNow) {
  const int32_t id = request.packet->getMessageID();
  const bool showBox = request.showWaiting && boxNow;
  // Names the step under way, so that the error line of abandon can say which one failed.
  const char* step = "recording it";
  uint64_t number = 0;
  try {
    // Copied first, so that a copy that throws leaves the record of the request before whole.
    Life life{request, Stage::Sent, eng::Time::realtimeSinceStartup()};
    eng::Debug::Log("sending message " + RequestText(id));
    // From here the sender is busy and number is no longer 0, which tells abandon that there is
    // something to undo.
    number = begin(id);
    life.request.number = number;
    {
      std::lock_guard<std::mutex> guard(requestLock_);
      // Under the lock because finish, last and watchTime read the record, and a transfer thread
      // may be in one of them.
      last_ = std::move(life);
    }
    step = "showing the waiting box";
    if (showBox) BoxManager::showMessageByID(kWaitingPopup);
    step = "handing its callback to the listener";
    UIListener& listener = UIListener::Instance();
    listener.callback = request.callback;
    listener.waiting = showBox;
  } catch (const std::exception& e) {
    // Without this a throw would leave busy set with nothing in flight, and the requests behind
    // would wait until the time-out at best.
    abandon(request, number, step, e.what());
    return;
  } catch (...) {
    abandon(request, number, step, "an unknown error");
    return;
  }
  HTTPClientAPI::SendByProtoBuf(*request.packet);
}

uint64_t NetworkSender::begin(int32_t messageId) {
  std::lock_guard<std::mutex> guard(requestLock_);
  busy = true;
  requestMessageId_ = messageId;
  // Numbers only grow, so comparing two of them tells which request is older; isOfEndedSession
  // relies on that. Number and busy flag change under one lock, so no reader sees a new number
  // with an old flag.
  return ++requestNumber_;
}

// Undoes a request that failed before it reached the transport, then tells its caller. The sender
// is free again by the time the callback runs, so the callback may make a new request itself.
void NetworkSender::abandon(const Request& request, uint64_t number, const char* step, const std::string& what) {
  const int32_t messageId = request.packet->getMessageID();
  const std::string why = std::string("not sent: ") + step + " failed: " + what + "; the request can be made again";
  // Nothing was begun: busy, the box and the listener still belong to the state before, and
  // touching them would be wrong, so a log line is enough.
  if (number == 0) {
    eng::Debug::LogError("request " + RequestText(messageId) + " " + why);
  } else {
    BoxManager::removeWaitingMessage();
    UIListener& listener = UIListener::Instance();
    // Cleared before the callback is called directly below, so that the listener cannot run it a
    // second time.
    listener.callback = nullptr;
    listener.waiting = false;
    sendFinish(false, number, why);
  }
  // The caller hears of it, unless what failed was the callback itself.
  try {
    if (request.callback) request.callback(false);
  } catch (const std::exception& e) {
    eng::Debug::LogError("request " + RequestText(messageId) + ": its callback failed: " + e.what());
  }
}

// For a caller that does not know the number, as NetworkReceiver: it ends whichever request is in
// flight.
void NetworkSender::sendFinish(bool ok) { sendFinish(ok, NetManager::kAnyRequest); }

void NetworkSender::sendFinish(bool ok, uint64_t request, const std::string& why) {
  finish(ok, request, why, false, ok ? Stage::Answered : Stage::Failed);
}

// Differs from sendFinish(false, ...) in that it also leaves the number in failed_, which is what
// marks an end as the transport's doing.
void NetworkSender::transportFailed(uint64_t request, const std::string& why) {
  finish(false, request, why, true, Stage::Failed);
}

// The lines, and a transport failure for takeFailure, are there before the sender is freed:
// whoever waits for it sees them.
void NetworkSender::finish(bool ok, uint64_t request, const std::string& why, bool transport, Stage ended) {
  std::lock_guard<std::mutex> guard(requestLock_);
  const std::string because = why.empty() ? std::string() : ": " + why;
  // With request 7 in flight, a failure reported for request 5 gets a warning and changes nothing;
  // without this test it would free the sender while 7 still waits for its reply.
  if (request != NetManager::kAnyRequest && request != requestNumber_) {
    eng::Debug::LogWarning("an earlier request ended late" + because + "; the request in flight goes on");
    return;
  }
  const std::string name = RequestText(requestMessageId_);
  // Reached when two sides report one end, as when the transport gives up on a request that has
  // already timed out. The second report is a plain log line instead of another error, and the
  // recorded stage stays what the first one made it.
  if (!busy) {
    // Its failure, or its end, has been told already.
    if (!ok) eng::Debug::Log("request " + name + " had already ended" + because);
    return;
  }
  if (!ok) eng::Debug::LogError("request ended without a reply: " + name + because);
  eng::Debug::Log("request finished: " + name);
  // Takes requestNumber_ rather than the argument, which may be kAnyRequest and would then name no
  // request.
  if (transport) failed_ = requestNumber_;
  if (last_.request.number == requestNumber_) last_.stage = ended;
  busy = false;
}

// Returns a copy, so the caller can go on using it after the lock is released, even when the next
// request replaces the record.
NetworkSender::Life NetworkSender::last() const {
  std::lock_guard<std::mutex> guard(requestLock_);
  return last_;
}

float NetworkSender::lastSentAt() const {
  std::lock_guard<std::mutex> guard(requestLock_);
  return last_.sentAt;
}

// Keeps its value after the request has ended; whether it is still flying is for isInFlight to
// say.
uint64_t NetworkSender::currentRequest() const {
  std::lock_guard<std::mutex> guard(requestLock_);
  return requestNumber_;
}

// Also still valid after the end: NetworkReceiver::applyError calls sendFinish first and then asks
// here which message was refused.
int32_t NetworkSender::currentMessageId() const {
  std::lock_guard<std::mutex> guard(requestLock_);
  return requestMessageId_;
}

bool NetworkSender::isInFlight(uint64_t request) const {
  std::lock_guard<std::mutex> guard(requestLock_);
  return busy && (request == NetManager::kAnyRequest || request == requestNumber_);
}

void NetworkSender::endSession() {
  std::lock_guard<std::mutex> guard(requestLock_);
  // If the last request was number 12, the new session starts at 13: 12 and all before it count as
  // ended, and the next begin hands out 13.
  sessionStart_ = requestNumber_ + 1;
  if (!busy) return;
  eng::Debug::Log("the request in flight ends with the session");
  // Freed directly, not through finish: an end by logout is no failure, so there is no error line
  // and the recorded stage is left alone.
  busy = false;
}

bool NetworkSender::isOfEndedSession(uint64_t request) const {
  std::lock_guard<std::mutex> guard(requestLock_);
  // kAnyRequest is 0 and would be below every session start, so it is excluded: a reply of unknown
  // origin is not taken for an old one.
  return request != NetManager::kAnyRequest && request < sessionStart_;
}

// One parameter serves two kinds of login: without a user name, passwordOrToken goes out as the
// token and the name and password fields are blank; with one, it is the password and no token is
// set. A type of kRegisterLogin makes this a request that is not sent again.
void NetworkSender::VeloLogin(OnReceive callback, int32_t type, const std::string& userName,
                              const std::string& passwordOrToken, const std::string& accountId) {
  auto request = NewLogin();
  request->SetType(type);
  if (userName.empty()) {
    request->SetUsername("");
    request->SetPassword("");
    request->SetToken(passwordOrToken);
  } else {
    request->SetUsername(userName);
    request->SetPassword(passwordOrToken);
  }
  if (!accountId.empty()) request->SetAccountId(accountId);
  AddDeviceFields(*request);
  send(std::move(callback), request, true);
}

void NetworkSender::Login(OnReceive callback, const std::string& accountId, int32_t loginType) {
  auto request = NewLogin();
  request->SetAccountId(accountId);
  request->SetLoginType(loginType);
  // The device's proof: without it the server opens no saved account, and a first login sent
  // again after a kill finds the guest the first one made.
  request->SetUid(AccountManager::LoginProof(accountId));
  if (AccountManager::enableAccount) {
    // Without a current account there is no name to send.
    if (const auto& current = AccountManager::get_Instance()->CurAccount()) request->SetUsername(current->name);
  }
  // The line says whether there is a uid, never the uid itself, since it is the proof that opens
  // the account. The user name is escaped before it goes into the log.
  eng::Debug::Log("login account " + accountId + (request->Uid().empty() ? ", no uid" : ", with its uid") + ", user " +
                  LogText::Escaped(request->Username()));
  AddDeviceFields(*request);
  send(std::move(callback), request, true);
}

// kNewUser is what Makes looks for: it turns the otherwise harmless CSAskUserData into one that is
// neither queued twice nor sent again after a time-out.
void NetworkSender::createNewUser(OnReceive callback, const std::string& name, int32_t cardTemplateId) {
  auto request = Create<msg::CSAskUserData>(ID::CSAskUserData);
  request->SetIsNewUser(kNewUser);
  request->SetUserName(name);
  request->SetCardTempletId(cardTemplateId);
  send(std::move(callback), request, true);
}

void NetworkSender::GetUserInfo(OnReceive callback) {
  auto request = Create<msg::CSAskUserData>(ID::CSAskUserData);
  request->SetIsNewUser(kAskUser);
  send(std::move(callback), request, true);
}

// The same question as GetUserInfo, but sent without asking for the waiting box.
void NetworkSender::RecieveUserInfo(OnReceive callback) {
  auto request = Create<msg::CSAskUserData>(ID::CSAskUserData);
  request->SetIsNewUser(kAskUser);
  send(std::move(callback), request, false);
}

// Builds the request from the formation in the model. In fight 1 every card goes out with state 0;
// from fight 2 on the states come from the battle screen, so that must still hold the cards of the
// stage.
void NetworkSender::AskBattleData(OnReceive callback, int32_t round, int32_t missionId) {
  Obj_MyselfPlayer* me = Obj_MyselfPlayer::GetMe();
  me->SetBattleBeforeDate();
  LogBeforeBattle(*me);
  auto request = Create<msg::CSBattleData>(ID::CSBattleData);
  const auto& assist = me->curAssistFriend;
  // Without a chosen assist friend the field still goes out, as 0 and matching no card.
  request->SetFriendguid(assist ? static_cast<uint64_t>(assist->guid) : 0);
  const bool firstFight = round == 1;
  for (int32_t i = 0; i < Obj_MyselfPlayer::kBattlePositions; ++i) {
    const int64_t guid = me->battleArray[i];
    if (guid == -1) continue;
    // The formation holds the guid of the lent card, while Friendguid above carries the friend's
    // own. The lent card's template comes from the assist record, not from the player's cards, and
    // it alone is marked as a friend's.
    if (assist && guid == assist->cardGuid) {
      request->AddInfo(MakeBattleCard(guid, assist->cardTemplateId, i, firstFight ? 0 : LaterFightState(guid), 1));
      continue;
    }
    auto card = me->GetUserCardByGUID(guid);
    if (!card) {
      eng::Debug::LogError("formation card not found: " + std::to_string(guid));
      // The card is left out, but the others keep their index i as position, so the formation does
      // not close up around the gap.
      continue;
    }
    request->AddInfo(
        MakeBattleCard(card->cardGuid, card->templateID, i, firstFight ? 0 : LaterFightState(card->cardGuid), 0));
  }
  request->SetMissionID(missionId);
  request->SetRound(round);
  const int64_t revives = me->reviveTimes;
  // The sum of all revives so far, not the price of the last one: 1 revive gives 500 * 1 * 2 =
  // 1000, 2 give 500 * 2 * 3 = 3000 (1000 + 2000), 3 give 6000. It is computed in 64 bits and
  // narrowed at the end.
  request->SetCost_money(firstFight ? 0 : static_cast<int32_t>(kReviveCostStep * revives * (revives + 1)));
  eng::Debug::Log("fight request: stage " + std::to_string(missionId) + ", fight " + std::to_string(round) +
                  ", friend " + std::to_string(request->Friendguid()) + ", revive cost " +
                  std::to_string(request->Cost_money()));
  for (const auto& card : request->infoList()) eng::Debug::Log(CardLine(card));
  send(std::move(callback), request, true);
}

void NetworkSender::AskPVPBattleData(OnReceive callback, int64_t opponentGuid, const std::string& opponentName) {
  Obj_MyselfPlayer* me = Obj_MyselfPlayer::GetMe();
  me->SetBattleBeforeDate();
  LogBeforeBattle(*me);
  // The opponent is noted in the model before the request goes, so these fields are set even while
  // it still waits in the queue or if it fails.
  me->isPVPBattle = true;
  me->pvpEnemyGuid = opponentGuid;
  me->pvpEnemyName = opponentName;
  auto request = Create<msg::CSPVPBattleData>(ID::CSPVPBattleData);
  for (int32_t i = 0; i < Obj_MyselfPlayer::kBattlePositions; ++i) {
    const int64_t guid = me->battleArray[i];
    if (guid == -1) continue;
    // Only the player's own cards are looked up here; there is no branch for a lent card as in
    // AskBattleData, and a guid that is not found is logged and left out.
    auto card = me->GetUserCardByGUID(guid);
    if (!card) {
      eng::Debug::LogError("formation card not found: " + std::to_string(guid));
      continue;
    }
    request->AddInfo(MakeBattleCard(card->cardGuid, card->templateID, i, 0, 0));
  }
  request->SetGuid(opponentGuid);
  request->SetRound(kPvpRound);
  eng::Debug::Log("ranked fight request: opponent " + std::to_string(opponentGuid));
  for (const auto& card : request->infoList()) eng::Debug::Log(CardLine(card));
  send(std::move(callback), request, true);
}

// The guids go out in the order given. The callback hearing true means the server answered;
// whether it kept the new team is in the model's teamChangeRefused, set from the reply.
void NetworkSender::sendChangeMember(OnReceive callback, const std::vector<int64_t>& cardGuids) {
  auto request = Create<msg::CSChangeMember>(ID::CSChangeMember);
  for (int64_t guid : cardGuids) request->AddCardguidList(guid);
  send(std::move(callback), request, true);
}

// Takes the chosen card and its materials from the model, so the screen must have set both before
// the call. Empty material slots, null or with guid -1, are skipped.
void NetworkSender::CardUpdate(OnReceive callback) {
  Obj_MyselfPlayer* me = Obj_MyselfPlayer::GetMe();
  auto request = Create<msg::CSCardCombining>(ID::CSCardCombining);
  if (me->curUpdateCard) request->SetHero_cardguid(me->curUpdateCard->cardGuid);
  for (const auto& material : me->updateMaterials)
    if (material && material->cardGuid != -1) request->AddSwallowed_cardguid(material->cardGuid);
  send(std::move(callback), request, true);
}

void NetworkSender::CardEvolution(OnReceive callback) {
  Obj_MyselfPlayer* me = Obj_MyselfPlayer::GetMe();
  auto request = Create<msg::CSCardEvolve>(ID::CSCardEvolve);
  if (me->curEvolutionCard) request->SetEvolve_cardguid(me->curEvolutionCard->cardGuid);
  for (const auto& material : me->evolutionMaterials)
    if (material && material->cardGuid != -1) request->AddMaterial_cardguid(material->cardGuid);
  send(std::move(callback), request, true);
}

void NetworkSender::CardStrengthen(OnReceive callback, const CardPtr& card, int32_t type) {
  auto request = Create<msg::CSCardStrengthen>(ID::CSCardStrengthen);
  if (card) request->SetStreng_cardguid(card->cardGuid);
  request->SetStreng_type(type);
  send(std::move(callback), request, true);
}

void NetworkSender::sellCard(OnReceive callback, const std::vector<CardPtr>& cards) {
  auto request = Create<msg::CSSellCard>(ID::CSSellCard);
  for (const auto& card : cards)
    if (card) request->AddCard_guid(card->cardGuid);
  send(std::move(callback), request, true);
}

void NetworkSender::ClearBattleData(OnReceive callback, int32_t copyDetailId) {
  auto request = Create<msg::CSClearBattleData>(ID::CSClearBattleData);
  request->SetCopyDetial(copyDetailId);
  eng::Debug::Log("clear battle data of stage " + std::to_string(copyDetailId));
  send(std::move(callback), request, true);
}

// The same message as ClearBattleData, but with no stage named in it.
void NetworkSender::sendFinishBattle(OnReceive callback) {
  send(std::move(callback), Create<msg::CSClearBattleData>(ID::CSClearBattleData), true);
}

void NetworkSender::getFriendsList(OnReceive callback) {
  auto request = Create<msg::CSFriendsList>(ID::CSFriendsList);
  request->SetUser_guid(AccountId());
  send(std::move(callback), request, true);
}

void NetworkSender::SearchFriendsList(OnReceive callback, int64_t guid) {
  auto request = Create<msg::CSSearchFriend>(ID::CSSearchFriend);
  request->SetFriend_guid(guid);
  send(std::move(callback), request, true);
}

void NetworkSender::giveFriendPower(OnReceive callback, int64_t guid) {
  auto request = Create<msg::CSGiveFriendPower>(ID::CSGiveFriendPower);
  request->SetFriend_guid(guid);
  send(std::move(callback), request, true);
}

void NetworkSender::getFriendPower(OnReceive callback, int64_t guid) {
  auto request = Create<msg::CSGetFriendPower>(ID::CSGetFriendPower);
  request->SetFriend_guid(guid);
  send(std::move(callback), request, true);
}

void NetworkSender::ADDFriend(OnReceive callback, int64_t guid) {
  auto request = Create<msg::CSADDFriend>(ID::CSADDFriend);
  request->SetFriend_guid(guid);
  send(std::move(callback), request, true);
}

void NetworkSender::deleteFriend(OnReceive callback, int64_t guid) {
  auto request = Create<msg::CSDeleteFriend>(ID::CSDeleteFriend);
  request->SetFriend_guid(guid);
  send(std::move(callback), request, true);
}

void NetworkSender::askRandomAssistanceList(OnReceive callback) {
  auto request = Create<msg::CSGetRandomAssistanceList>(ID::CSGetRandomAssistanceList);
  request->SetUser_guid(AccountId());
  send(std::move(callback), request, true);
}

void NetworkSender::getMailList(OnReceive callback) {
  auto request = Create<msg::CSMailList>(ID::CSMailList);
  request->SetPlayer_guid(AccountId());
  send(std::move(callback), request, true);
  eng::Debug::Log("mail list asked for player " + std::to_string(AccountId()));
}

void NetworkSender::deleteMail(OnReceive callback, int64_t mailId) {
  auto request = Create<msg::CSMailDelete>(ID::CSMailDelete);
  request->SetMail_id(mailId);
  send(std::move(callback), request, true);
}

void NetworkSender::sendMail(OnReceive callback, int64_t friendId, const std::string& content) {
  auto request = Create<msg::CSMailSend>(ID::CSMailSend);
  request->SetFriend_id(friendId);
  request->SetContent(content);
  send(std::move(callback), request, true);
}

void NetworkSender::sendFriendApplyResult(OnReceive callback, int64_t mailId, int32_t state) {
  auto request = Create<msg::CSMailFriend>(ID::CSMailFriend);
  request->SetMail_id(mailId);
  request->SetState(state);
  send(std::move(callback), request, true);
}

// Its row is Changes and NotTold, so a claim whose answer is lost is not sent again;
// NetManager::answerEnd has the player's data asked for instead, which shows whether the goods
// arrived.
void NetworkSender::receiveGoods(OnReceive callback, int64_t mailId) {
  auto request = Create<msg::CSMailSystem>(ID::CSMailSystem);
  request->SetMail_id(mailId);
  send(std::move(callback), request, true);
}

void NetworkSender::readMail(OnReceive callback, int64_t mailId) {
  auto request = Create<msg::CSMailRead>(ID::CSMailRead);
  request->SetMail_id(mailId);
  send(std::move(callback), request, true);
}

void NetworkSender::GMCommand(OnReceive callback, const std::string& command) {
  auto request = Create<msg::CSGMcmds>(ID::CSGMcmds);
  request->SetCmds(command);
  send(std::move(callback), request, true);
}

void NetworkSender::getTaskList(OnReceive callback) {
  auto request = Create<msg::CSTaskList>(ID::CSTaskList);
  request->SetGuid(AccountId());
  eng::Debug::Log("task list asked for player " + std::to_string(AccountId()));
  send(std::move(callback), request, true);
}

void NetworkSender::sendFinishTask(OnReceive callback, int32_t templateId) {
  auto request = Create<msg::CSFinishTask>(ID::CSFinishTask);
  request->SetPlayer_guid(AccountId());
  request->SetTemplet_id(templateId);
  send(std::move(callback), request, true);
}

void NetworkSender::buySth(OnReceive callback, int32_t type) {
  auto request = Create<msg::CSShop>(ID::CSShop);
  // This field is 32 bits wide: account 4294967301 goes out as 5, its low half.
  request->SetPlayer_guid(AccountIdLow32());
  request->SetType(type);
  send(std::move(callback), request, true);
}

void NetworkSender::lotteryCard(OnReceive callback, int32_t type, int32_t times) {
  auto request = Create<msg::CSGamble>(ID::CSGamble);
  request->SetType(type);
  request->SetTimes(times);
  send(std::move(callback), request, true);
}

// The step is passed to the server, but whichever it is, the receiver answers the reply by
// finishing GUIDE_END, which ends the tutorial on the client.
void NetworkSender::guideFinishStep(OnReceive callback, GuideManager::GUIDE_STEP step) {
  eng::Debug::Log("tutorial step finished: " + std::to_string(static_cast<int32_t>(step)));
  auto request = Create<msg::CSGuide>(ID::CSGuide);
  request->SetPlayer_guid(AccountIdLow32());
  request->SetFinish_step(static_cast<int32_t>(step));
  send(std::move(callback), request, true);
}

// The callback hears true for any applied reply; the server's verdict on the name is in the
// model's changeNameResult.
void NetworkSender::sendChangeName(OnReceive callback, const std::string& name) {
  auto request = Create<msg::CSChangeName>(ID::CSChangeName);
  request->SetPlayer_guid(AccountIdLow32());
  request->SetName(name);
  send(std::move(callback), request, true);
}

void NetworkSender::BindVeloAccount(OnReceive callback, int32_t type, const std::string& username,
                                    const std::string& password, const std::string& accountId) {
  int32_t parsed = 0;
  const char* end = accountId.data() + accountId.size();
  auto [at, error] = std::from_chars(accountId.data(), end, parsed);
  // The whole text must be a number that fits 32 bits: "12a" and "2147483648" are both turned
  // away. Nothing is sent then and the callback is not run; the log line leaves the id out.
  if (accountId.empty() || error != std::errc() || at != end) {
    eng::Debug::LogError("account binding not sent: the account id is not a 32-bit number");
    return;
  }
  auto request = Create<msg::CSBindAccount>(ID::CSBindAccount);
  request->SetAccountid(parsed);
  request->SetUsername(username);
  request->SetPassword(password);
  request->SetType(type);
  send(std::move(callback), request, true);
}

void NetworkSender::GetPvPPlayerInfoList(OnReceive callback) {
  auto request = Create<msg::CSAskPVPList>(ID::CSAskPVPList);
  request->SetHeroGuid(AccountIdLow32());
  send(std::move(callback), request, true);
}

void NetworkSender::FreshPvPShopInfo(OnReceive callback) {
  auto request = Create<msg::CSAskScoreShopFresh>(ID::CSAskScoreShopFresh);
  request->SetGuid(AccountIdLow32());
  send(std::move(callback), request, true);
}

void NetworkSender::ChoosePvPItem(OnReceive callback, int32_t itemId) {
  auto request = Create<msg::CSPVPShop>(ID::CSPVPShop);
  request->SetPlayer_guid(AccountIdLow32());
  request->SetType(itemId);
  send(std::move(callback), request, true);
}

void NetworkSender::freeLotteryOnce(OnReceive callback) {
  send(std::move(callback), Create<msg::CSRandomCardFree>(ID::CSRandomCardFree), true);
}

void NetworkSender::getPurchase(OnReceive callback) {
  auto request = Create<msg::CSProductList>(ID::CSProductList);
  request->SetGuid(AccountId());
  send(std::move(callback), request, true);
}

void NetworkSender::RequestIAppPayProductList(OnReceive callback) {
  send(std::move(callback), Create<msg::CS20038>(ID::CS20038), true);
}

// The order id is how the server knows a repeated verification from a new one, so this request may
// be sent again although it credits something.
void NetworkSender::VarifyIAppPayOrder(OnReceive callback, int32_t goodsId, const std::string& waresId,
                                       const std::string& orderId) {
  auto request = Create<msg::CS20039>(ID::CS20039);
  request->SetGoodsId(goodsId);
  request->SetWaresId(waresId);
  request->SetOrderId(orderId);
  send(std::move(callback), request, true);
}

void NetworkSender::RequestAppStoreProductList(OnReceive callback) {
  send(std::move(callback), Create<msg::CS20040>(ID::CS20040), true);
}

// Marked ByOrderId like the other verifications, so a lost answer lets the player send it again.
// What the reply changes is decided by PurchaseHelper::ApplyVerification.
void NetworkSender::VarifyAppstoreOrder(OnReceive callback, int32_t goodsId, const std::string& productId,
                                        const std::string& receipt, const std::string& transactionId) {
  auto request = Create<msg::CS20041>(ID::CS20041);
  request->SetGoodsId(goodsId);
  request->SetProductId(productId);
  request->SetReceipt(receipt);
  request->SetTransactionId(transactionId);
  send(std::move(callback), request, true);
}

// An answered code is not yet a gift: the receiver sets GiftWindow::rewardReceived only when the
// reply brings bag or base data.
void NetworkSender::VarifyActiveCode(OnReceive callback, const std::string& code) {
  auto request = Create<msg::CSscode>(ID::CSscode);
  request->SetScode(code);
  send(std::move(callback), request, true);
}

void NetworkSender::RequestPPProductList(OnReceive callback) {
  send(std::move(callback), Create<msg::CSPPProductList>(ID::CSPPProductList), true);
}

void NetworkSender::VarifyPPPayOrder(OnReceive callback, int32_t goodsId, const std::string& productId,
                                     const std::string& orderId, int32_t price, const std::string& userId,
                                     int32_t zoneId) {
  auto request = Create<msg::CSPPVerifyCharge>(ID::CSPPVerifyCharge);
  request->SetGoodsId(goodsId);
  request->SetProductId(productId);
  request->SetOrderID(orderId);
  request->SetPrice(price);
  request->SetUserID(userId);
  request->SetZoneID(zoneId);
  send(std::move(callback), request, true);
}

std::string NetworkSender::DeviceModelText(int generation) {
  static constexpr const char* kKnown[16] = {"iPhone",       "iPhone 3G",    "iPhone 3GS", "iPod touch 1",
                                             "iPod touch 2", "iPod touch 3", "iPad",       "iPhone 4",
                                             "iPod touch 4", "iPad 2",       "iPhone 4S",  "iPad 3",
                                             "iPhone 5",     "iPod touch 5", "iPad mini",  "iPad 4"};
  // The table's order is its meaning: generation 1 is entry 0, "iPhone", 8 is entry 7, "iPhone 4",
  // and 16 is the last. The range test keeps 0, negative and larger values from indexing outside
  // it; those go on to the switch.
  if (generation >= 1 && generation <= 16) return kKnown[generation - 1];
  switch (generation) {
    case 10001: return "iPhone (newer)";
    case 10002: return "iPad (newer)";
    case 10003: return "iPod touch (newer)";
    default: return "Unknown device";
  }
}

}  // namespace card_net

#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/net/NetManager.h"
#include "protocol/net/UIListener.h"
#include "tutorial/GuideManager.h"

class PacketDistributed;
namespace Games::LogicObject {
class UserCardItem;
}

namespace card_net {

// The single entry point for game requests: at most one is in flight; one made meanwhile waits
// and goes once that one has ended, so that no press is lost. Each operation builds one request
// from its arguments and the player model (read when called) and sends it with the waiting box.
//
// The sender keeps the life of the request sent last in one record (Life): sent, then answered,
// failed or timed out. It times the request in real time, which no fight's speed scales: one
// without an answer for more than kTimeoutSeconds ends timed out (watchTime), whatever box is up;
// the waiting box only shows the record. Which requests may be sent again once their answer is
// lost is one rule, MaySendAgain, read from the table of replies.
class NetworkSender {
 public:
  using OnReceive = UIListener::OnReceive;
  using CardPtr = std::shared_ptr<Games::LogicObject::UserCardItem>;
  using Request = NetManager::SentRequest;

  // The waiting box: the Popup row shown while a request is in flight.
  static constexpr int32_t kWaitingPopup = 104;
  // Real seconds a request waits for its answer before it ends timed out.
  static constexpr float kTimeoutSeconds = 15.0f;

  // How a request stands: sent and not yet ended, or how it ended. A server's refusal and a
  // dropped session are answers too.
  enum class Stage { Sent, Answered, Failed, TimedOut };
  // One request's life: the request as it was sent (its number set), how it stands, and when it
  // went, in seconds of eng::Time::realtimeSinceStartup.
  struct Life {
    Request request;
    Stage stage = Stage::Answered;
    float sentAt = 0.0f;
  };

  // The first call creates the sender and registers the reply handler.
  static NetworkSender& Instance();
  // The network layer as the first Instance() left it: no reply queued, the reply handler the
  // only one, no request in flight or remembered, no session, the default server and time-out.
  // Between test cases.
  static void ResetForTests();

  // Main thread. A request without a row in the table of replies is not sent: an error line
  // names it and its callback hears false. Nothing it does before the post leaves the request in
  // flight: when recording the request, showing the waiting box or handing the callback to the
  // listener throws, the request ends unsent with an error line naming the step, its callback
  // hears false, and the sender is free again. Made while another is in flight (a press during a
  // request sent without the waiting box, a second request of the same moment), it waits:
  // sendNext sends it once that one has ended. A change the same as one in flight or waiting (a
  // second tap on a draw, a sale of the same cards) is no second change the player meant: it is
  // not sent, the player is told to wait for the answer (pop-up 301), and only the first one's
  // callback hears its end.
  void send(OnReceive callback, std::shared_ptr<PacketDistributed> packet, bool showWaiting);
  void send(Request request);
  // Main thread, from NetManager::update. The oldest request waiting goes once none is in flight
  // (and the waiting held by holdWaiting is let go); its waiting box is shown then, unless a box
  // the player has yet to read is open (what the request before it ended with): cover shows it
  // once that box is closed.
  void sendNext();
  // The requests waiting, oldest first, stay until releaseWaiting (a dropped session: they go
  // after the re-login and the re-sent request); forgetWaiting drops them (a return to the login,
  // whose account they were made for).
  void holdWaiting();
  void releaseWaiting();
  void forgetWaiting();
  size_t waitingCount() const { return waiting_.size(); }
  // Main thread. While a request is in flight and no box is open (it went without its waiting
  // box, under a pop-up or as one sent without it, or a screen took its box away), the waiting
  // box covers the screen, so that no screen stays open to a press while it flies.
  void cover();
  // Main thread, once a frame (NetManager::update): the request in flight that has had no answer
  // for more than kTimeoutSeconds of real time ends timed out; its number, or 0 when none did.
  uint64_t watchTime();
  // Ends the request in flight; any thread. A failure (ok false) writes an error line, once: a
  // request that has already ended (a failed transfer before its time-out) is not reported again.
  void sendFinish(bool ok);
  // The same for the request numbered `request` only, while it is still the one sent last: the
  // late end of an earlier transfer leaves a newer request alone. A failure's line says `why`.
  // NetManager::kAnyRequest ends whichever is in flight. Any thread.
  void sendFinish(bool ok, uint64_t request, const std::string& why = {});
  // The transport could not bring request `request` an answer (no connection, a status that is
  // no reply, a reply without its id, a failure the server reports): sendFinish(false), and, when
  // it ended that request, takeFailure names it for the main thread (NetManager::update), which
  // answers it. Any thread.
  void transportFailed(uint64_t request, const std::string& why);
  // The request a transport failure ended since the last call; 0 when none.
  uint64_t takeFailure() { return failed_.exchange(0); }
  // No request in flight and no transport failure left to answer: every end has been heard.
  bool settled() const { return !busy && failed_ == 0; }
  // The record of the request sent last (no packet before the first), and when it went. Main
  // thread.
  Life last() const;
  float lastSentAt() const;
  // The number of the request sent last, and its message id (0 before the first); any thread.
  uint64_t currentRequest() const;
  int32_t currentMessageId() const;
  // Whether request `request` is the one in flight. NetManager::kAnyRequest stands for whichever
  // is. Any thread.
  bool isInFlight(uint64_t request) const;

  // The session ends (HTTPClientAPI::cleanSessionId): the request in flight, if any, is ended,
  // and every request sent until now belongs to the ended session. Any thread.
  void endSession();
  // Whether request `request` was sent before the session last ended; its reply was meant for
  // that session (another account's, after a logout). Never so for NetManager::kAnyRequest.
  bool isOfEndedSession(uint64_t request) const;

  // Login (empty userName: passwordOrToken is a platform token).
  void VeloLogin(OnReceive callback, int32_t type, const std::string& userName, const std::string& passwordOrToken,
                 const std::string& accountId);
  void Login(OnReceive callback, const std::string& accountId, int32_t loginType);

  // Player and cards.
  void createNewUser(OnReceive callback, const std::string& name, int32_t cardTemplateId);
  void GetUserInfo(OnReceive callback);
  void RecieveUserInfo(OnReceive callback);
  void AskBattleData(OnReceive callback, int32_t round, int32_t missionId);
  void AskPVPBattleData(OnReceive callback, int64_t opponentGuid, const std::string& opponentName);
  void sendChangeMember(OnReceive callback, const std::vector<int64_t>& cardGuids);
  void CardUpdate(OnReceive callback);
  void CardEvolution(OnReceive callback);
  void CardStrengthen(OnReceive callback, const CardPtr& card, int32_t type);
  void sellCard(OnReceive callback, const std::vector<CardPtr>& cards);
  void ClearBattleData(OnReceive callback, int32_t copyDetailId);
  void sendFinishBattle(OnReceive callback);

  // Friends, mail, tasks.
  void getFriendsList(OnReceive callback);
  void SearchFriendsList(OnReceive callback, int64_t guid);
  void giveFriendPower(OnReceive callback, int64_t guid);
  void getFriendPower(OnReceive callback, int64_t guid);
  void ADDFriend(OnReceive callback, int64_t guid);
  void deleteFriend(OnReceive callback, int64_t guid);
  void askRandomAssistanceList(OnReceive callback);
  void getMailList(OnReceive callback);
  void deleteMail(OnReceive callback, int64_t mailId);
  void sendMail(OnReceive callback, int64_t friendId, const std::string& content);
  void sendFriendApplyResult(OnReceive callback, int64_t mailId, int32_t state);
  void receiveGoods(OnReceive callback, int64_t mailId);
  void readMail(OnReceive callback, int64_t mailId);
  void GMCommand(OnReceive callback, const std::string& command);
  void getTaskList(OnReceive callback);
  void sendFinishTask(OnReceive callback, int32_t templateId);

  // Shop, lottery, tutorial, account, ranked fights, purchases.
  void buySth(OnReceive callback, int32_t type);
  // type: the lottery screen's kind of draw (0 friendship points, 1 diamonds, 2 lucky draw).
  void lotteryCard(OnReceive callback, int32_t type, int32_t times);
  void guideFinishStep(OnReceive callback, GuideManager::GUIDE_STEP step);
  void sendChangeName(OnReceive callback, const std::string& name);
  // Sends nothing when accountId is not a decimal 32-bit integer.
  void BindVeloAccount(OnReceive callback, int32_t type, const std::string& username, const std::string& password,
                       const std::string& accountId);
  void GetPvPPlayerInfoList(OnReceive callback);
  void FreshPvPShopInfo(OnReceive callback);
  void ChoosePvPItem(OnReceive callback, int32_t itemId);
  void freeLotteryOnce(OnReceive callback);
  void getPurchase(OnReceive callback);
  void RequestIAppPayProductList(OnReceive callback);
  void VarifyIAppPayOrder(OnReceive callback, int32_t goodsId, const std::string& waresId, const std::string& orderId);
  void RequestAppStoreProductList(OnReceive callback);
  void VarifyAppstoreOrder(OnReceive callback, int32_t goodsId, const std::string& productId,
                           const std::string& receipt, const std::string& transactionId);
  void VarifyActiveCode(OnReceive callback, const std::string& code);
  void RequestPPProductList(OnReceive callback);
  void VarifyPPPayOrder(OnReceive callback, int32_t goodsId, const std::string& productId, const std::string& orderId,
                        int32_t price, const std::string& userId, int32_t zoneId);

  // CSAskUserData's IsNewUser: the new player's user data, which makes the player, and the
  // user data of a player the server has.
  static constexpr int32_t kNewUser = 1;
  // CSLogin.Type of a login that registers a maker account (VeloForms::kRegisterType).
  static constexpr int32_t kRegisterLogin = 2;
  static constexpr int32_t kAskUser = 2;

  // How the server tells a request sent again from a new one, the last column of the table of
  // replies: one that only asks needs no telling; a stage's round is told by its stage and fight
  // number, a purchase verification by its order id; every other changing request is not told.
  enum class Repeat { NeedsNoTelling, NotTold, ByStageAndRound, ByOrderId };

  // Whether the table of replies has a row for the request id: every request the sender makes
  // has one.
  static bool HasRow(int32_t requestId);
  // The reply id a request is answered with (the operations' table); 0 for an id that is no
  // request the sender makes. Besides it, any request may be answered with a server error or a
  // dropped session (NetManager::AnswersEveryRequest).
  static int32_t ReplyIdOf(int32_t requestId);
  // Whether the request only asks, by the same table: sent twice, it does on the server nothing
  // more than once (the login, the user data, the lists). One that changes something (a draw, a
  // feed, a sale, a mail, a purchase step, a binding; a registration; the new player's user data)
  // would be done twice, and so would a request the table does not know.
  static bool OnlyAsks(const PacketDistributed& request);
  // How the server tells the request id's repeat; NotTold for an id without a row.
  static Repeat RepeatOf(int32_t requestId);
  // The one rule of what is sent again once its answer was lost, cut or came too late: a request
  // that only asks, and one the server answers as a repeat (RepeatOf). Every other request is
  // not: its pop-up's button asks for the player's data instead.
  static bool MaySendAgain(const PacketDistributed& request);

  // The device-model text the login request sends for a device generation number.
  static std::string DeviceModelText(int generation);

  // Shared with the transfer threads.
  std::atomic<bool> busy{false};

 private:
  NetworkSender() = default;

  // Sends the request now; its waiting box, when it asks for one, is shown only with boxNow.
  void go(Request request, bool boxNow);
  // Marks the request in flight and numbers it; returns its number.
  uint64_t begin(int32_t messageId);
  // sendFinish's work; a transport failure that ends the request in flight is kept for
  // takeFailure. The record's stage becomes `ended` (Answered for ok).
  void finish(bool ok, uint64_t request, const std::string& why, bool transport, Stage ended);
  // A request that could not be sent: the error line, its waiting box goes, its callback hears
  // false, and, when it was marked in flight (request not 0), it ends.
  void abandon(const Request& request, uint64_t number, const char* step, const std::string& what);

  // Taken while a request starts or ends, so that a late end cannot free a request started
  // between its check and its clearing of `busy`; it guards the record's stage.
  mutable std::mutex requestLock_;
  uint64_t requestNumber_ = 0;
  int32_t requestMessageId_ = 0;
  // The first request number of the current session.
  uint64_t sessionStart_ = 0;
  // The record of the request sent last; its request and time are written on the main thread.
  Life last_;
  // Main thread: the requests made while another was in flight, oldest first; whether they are
  // held.
  std::deque<Request> waiting_;
  // A change with the packet's id and bytes is in flight or waiting.
  bool onItsWay(const PacketDistributed& packet) const;
  bool held_ = false;
  std::atomic<uint64_t> failed_{0};
};

}  // namespace card_net

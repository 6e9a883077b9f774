#include "GameServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>

#include "AccountHandlers.h"
#include "BoundedHttpServer.h"
#include "PurchaseHandlers.h"
#include "Refusal.h"
#include "base/AccountView.h"
#include "base/DeviceKey.h"
#include "base/PayRouteAnswer.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;
using ID = msg::MessageID;

namespace {

constexpr const char* kChecksumName = "md5.ru";
constexpr const char* kArchiveSuffix = ".zip";
constexpr const char* kBodyType = "application/octet-stream";
// The longest a silent game request or a stalled update file keeps its worker waiting when nothing
// ends the wait sooner.
constexpr auto kSilenceLimit = std::chrono::seconds(30);
constexpr uint32_t kLossySeedMix = 0x9e3779b9u;
// A request's line and header lines: room for what any client sends, far past the game's few.
constexpr size_t kRequestHeadBytes = size_t{64} << 10;
constexpr const char* kStrategyPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Strategy</title></head>\n"
    "<body><h1>Strategy</h1><p>The local game server's strategy page.</p></body></html>\n";

// Counts a request as held on purpose for as long as it lives.
class Holding {
 public:
  // The counter is held by reference and must outlive this object. Copying is deleted below,
  // because a copy would lower the count a second time without having raised it.
  explicit Holding(std::atomic<int32_t>& held) : held_(held) { ++held_; }
  ~Holding() { --held_; }
  Holding(const Holding&) = delete;
  Holding& operator=(const Holding&) = delete;

 private:
  std::atomic<int32_t>& held_;
};

// Gives only the serialized body; the caller must pair it with the SCErrorMsg id in the reply's
// header, since the client learns the message type from there.
std::vector<uint8_t> ErrorBody(int32_t code) {
  msg::SCErrorMsg error;
  error.SetType(code);
  return error.ToByteArray();
}

}  // namespace

// Start-up either completes or throws std::runtime_error. The steps that can refuse come before
// the listening thread starts, and the stored players are put in order before the port is bound,
// so no request meets a half-prepared store.
GameServer::GameServer(ServerOptions options, int port)
    : options_(std::move(options)),
      tables_(options_.tablesDir),
      rules_(tables_, options_.seed),
      store_(options_.dataDir, options_.firstGuestId),
      handlers_(HandlerTable::Full()),
      server_(std::make_unique<BoundedHttpServer>(BoundedHttpServer::Bounds{
          options_.connectionDeadline, options_.maxBodyBytes + kRequestHeadBytes, options_.workers})),
      faults_(options_.faults) {
  rules_.giftCodes = options_.giftCodes;
  store_.DieAtSaveStep(options_.dieAtSaveStep);
  // A stream of its own: the draws and fights of a seed stay what they are without the losses.
  lossyDraws_.seed(options_.seed ^ kLossySeedMix);
  // With no update folder, update_ stays empty and ServeVersion offers the installed version,
  // unless a stalled update is asked for. A folder that cannot be packaged stops the start with
  // the builder's message.
  if (!options_.updateDir.empty()) {
    std::string error;
    update_ = UpdatePackage::Build(options_.updateDir, error);
    if (!update_) throw std::runtime_error(error);
  }
  // Both checks stop the start rather than go on with part of the accounts: a change left half
  // saved, then a player file that did not load. Only the first unreadable file is named.
  if (!store_.recoveryError().empty())
    throw std::runtime_error("cannot finish the saved change: " + store_.recoveryError());
  if (!store_.loadErrors().empty()) throw std::runtime_error("unreadable player file: " + store_.loadErrors().front());
  // A file an older server wrote with a wrapped total, or one edited by hand, would give replies
  // the client cannot read: its values are brought into their ranges, saved with the account's
  // next change.
  for (Player* player : store_.All())
    for (const std::string& line : rules_.KeepInRange(*player))
      std::fprintf(stderr, "gameserver: warning: player %lld's %s\n", static_cast<long long>(player->accountId),
                   line.c_str());
  // Payments recorded by an earlier server get what they cost and give before anyone asks.
  for (const int64_t account : PurchaseHandlers::CompleteLedger(store_, tables_)) {
    // A failed save is only a warning here: the completed payments stay in memory for this run,
    // and the next start works them out again from the ledger.
    std::string error;
    if (!store_.Save(account, error))
      std::fprintf(
          stderr,
          "gameserver: warning: completed payment ledger not saved: %s; it is completed again at the next start\n",
          error.c_str());
  }
  if (tables_.Empty())
    std::fprintf(stderr,
                 "gameserver: warning: no tables read from '%s'; cards, stages and shops are empty. Pass --tables "
                 "with the client's tables folder (resources/tables)\n",
                 options_.tablesDir.c_str());
  // Loopback replies are small: waiting to fill a segment only adds delay.
  server_->set_tcp_nodelay(true);
  // Refused from the length header; what the body brings is dropped within the request's bytes.
  server_->set_payload_max_length(options_.maxBodyBytes);
  // The handlers capture this and run on the server's own threads, so they may touch members only
  // while the server runs. That is why the routes are set before listening begins and the
  // destructor stops the server before any member is destroyed.
  server_->Get(ServerListPath, [this](const httplib::Request&, httplib::Response& res) { ServeList(res); });
  // The updater writes its request line with the whole address (absolute form).
  const std::string absolute = "(?:http://[^/]+)?";
  server_->Get(absolute + UpdateRootPath + "update\\.ru",
               [this](const httplib::Request&, httplib::Response& res) { ServeVersion(res); });
  server_->Get(absolute + ResourcePath + ".*",
               [this](const httplib::Request& req, httplib::Response& res) { ServeResource(req.path, res); });
  // The tracking events arrive under any prefix; only the event name is kept.
  server_->Get(absolute + "(?:/[^?]*)?" + TrackingPath + "([A-Za-z0-9_.-]+)",
               [this](const httplib::Request& req, httplib::Response& res) { ServeTracking(req.matches[1], res); });
  server_->Get(StrategyPath,
               [](const httplib::Request&, httplib::Response& res) { res.set_content(kStrategyPage, "text/html"); });
  // Bodies are read only up to the limit, however they are sent.
  server_->Post(GamePath,
                [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                  std::string body;
                  // ServeGame runs only when ReadBody reports success; otherwise the response is
                  // left as ReadBody set it, and the request is neither counted nor logged as a
                  // game request.
                  if (BoundedHttpServer::ReadBody(reader, options_.maxBodyBytes, body, res)) ServeGame(req, body, res);
                });
  server_->Post(std::string(base::AccountView::kPath),
                [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                  std::string body;
                  // The body is read for its bound alone; the account is found from the session
                  // header.
                  if (BoundedHttpServer::ReadBody(reader, options_.maxBodyBytes, body, res))
                    ServeAccountView(req.get_header_value(SessionHeader), res);
                });
  // The pay channels' stand-ins take the money here: the ledger's paid entry.
  server_->Get(std::string(PaymentPath) + "([0-9]+)/([A-Za-z0-9_.-]+)/([A-Za-z0-9_.-]+)",
               [this](const httplib::Request& req, httplib::Response& res) {
                 // The pattern admits digits only, so parsing can fail only by overflow.
                 // from_chars then leaves the variable untouched, so a number of twenty nines is
                 // passed on as account 0.
                 int64_t account = 0;
                 // The reference is bound to a temporary string, whose life it extends to the end
                 // of the handler, so the pointers given to from_chars stay valid.
                 const std::string& text = req.matches[1].str();
                 std::from_chars(text.data(), text.data() + text.size(), account);
                 const bool paid = RecordPayment(account, req.matches[2], req.matches[3]);
                 using base::PayRouteAnswer;
                 res.status = static_cast<int>(paid ? PayRouteAnswer::kPaidStatus : PayRouteAnswer::kRefusedStatus);
                 res.set_content(std::string(paid ? PayRouteAnswer::kPaid : PayRouteAnswer::kRefused), "text/plain");
               });

  // Port 0 lets the system choose a free port, which BaseUrl then reports. A fixed port that
  // cannot be bound becomes -1, so both ways fail through the one check below.
  port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  // The last throw must stay ahead of the thread's start: a constructor that throws does not run
  // the destructor, and destroying a thread that is still joinable ends the process.
  if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Bound already, so early connections wait in the backlog; this only settles start-up.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: waiting requests are released first, then the server is stopped, and only
// then is its thread joined. Stopping first could leave the join waiting up to kSilenceLimit for a
// silent request.
GameServer::~GameServer() {
  {
    // The flag is atomic, yet it is set under the lock: a waiter that has just tested its
    // condition but not yet gone to sleep would otherwise miss the notification.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  faultsChanged_.notify_all();
  server_->Stop();
  if (thread_.joinable()) thread_.join();
}

std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Returns a copy, oldest first, so the caller can read it while new requests arrive. It holds at
// most requestLogLength entries.
std::vector<GameServer::Request> GameServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

// Builds a player by the server's options but does not store it; a caller passes it to PutPlayer,
// perhaps after changing it.
Player GameServer::NewPlayer() {
  std::lock_guard<std::mutex> lock(store_.mutex());
  Player player = rules_.NewPlayer(store_.NextAccountId(), Now());
  if (options_.readyGuest) rules_.MakeReadyGuest(player, options_.readyGuestLevel, options_.readyGuestStages);
  player.developer = options_.developerGuests;
  return player;
}

// The values are brought into their ranges before the player enters the store, as the constructor
// does for loaded files, so replies can rely on them. Nothing is saved to disk here.
int64_t GameServer::PutPlayer(Player player) {
  std::lock_guard<std::mutex> lock(store_.mutex());
  for (const std::string& line : rules_.KeepInRange(player))
    std::fprintf(stderr, "gameserver: warning: player %lld's %s\n", static_cast<long long>(player.accountId),
                 line.c_str());
  return store_.Put(std::move(player)).accountId;
}

// Hands out a copy made under the lock; the store's own pointer would be open to change by other
// requests once the lock is released. An unknown account gives nullopt.
std::optional<Player> GameServer::GetPlayer(int64_t accountId) {
  std::lock_guard<std::mutex> lock(store_.mutex());
  const Player* player = store_.Find(accountId);
  return player ? std::optional<Player>(*player) : std::nullopt;
}

// Returns true when the payment is taken, including a repeat of an order already in the ledger, so
// a channel may ask again after losing the answer.
bool GameServer::RecordPayment(int64_t accountId, const std::string& orderId, const std::string& productId) {
  std::lock_guard<std::mutex> lock(store_.mutex());
  // Asked before recording, because afterwards the order is found either way. It decides whether
  // there is something new to save and, on a failed save, something to take back.
  const bool fresh = !PurchaseHandlers::FindPayment(store_, orderId);
  if (!PurchaseHandlers::RecordPayment(store_, tables_, accountId, orderId, productId)) return false;
  std::string error;
  if (!fresh || store_.Save(accountId, error)) return true;
  // Not on disk, the payment is not taken: a restart would have lost it.
  store_.Find(accountId)->payments.erase(orderId);
  std::fprintf(stderr, "gameserver: error: payment of order %s not recorded, so not taken: %s\n", orderId.c_str(),
               error.c_str());
  return false;
}

// Returns the key itself, while the player keeps only its proof, put at the front of the list. The
// result is empty for an unknown account or when no key could be made. A failed save is only
// logged: the proof still counts for as long as this server runs.
std::string GameServer::AddDeviceKey(int64_t accountId) {
  const std::string key = base::DeviceKey::Make();
  std::lock_guard<std::mutex> lock(store_.mutex());
  Player* player = store_.Find(accountId);
  if (!player || key.empty()) return {};
  player->deviceProofs.insert(player->deviceProofs.begin(), AccountHandlers::ProofOf(key));
  std::string error;
  if (!store_.Save(accountId, error)) Log("device key not saved: " + error);
  return key;
}

// The token is kept in memory only and lasts until the server ends. Login receives the same map
// and can look up the account there.
std::string GameServer::IssueStoreToken(int64_t accountId) {
  std::random_device random;
  std::string token = "pp-";
  for (int i = 0; i < 4; ++i) token += std::to_string(random());
  std::lock_guard<std::mutex> lock(store_.mutex());
  storeTokens_[token] = accountId;
  return token;
}

// Replaces a fault already set for the id, with its counts. Waiters are woken but stay held, since
// their condition looks for the entry to be gone; use ClearFault to release them.
void GameServer::SetFault(int32_t requestId, Fault fault) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[requestId] = std::move(fault);
  }
  faultsChanged_.notify_all();
}

// Removing the entry is what ends the wait of a silent or late request with this id. Notifying
// after the lock is released lets the woken thread take it at once.
void GameServer::ClearFault(int32_t requestId) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.erase(requestId);
  }
  faultsChanged_.notify_all();
}

void GameServer::ClearFaults() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
  }
  faultsChanged_.notify_all();
}

// Takes the store's lock, not mutex_, because the rules read this set while Handle runs a request
// under that lock.
void GameServer::MakeFeeble(int64_t cardId) {
  std::lock_guard<std::mutex> lock(store_.mutex());
  rules_.feebleCards.insert(cardId);
}

void GameServer::ClearFeeble() {
  std::lock_guard<std::mutex> lock(store_.mutex());
  rules_.feebleCards.clear();
}

// Moves only what Now reports, such as stamina and daily limits. The held waits use the steady
// clock or plain durations and do not get shorter.
void GameServer::AdvanceClock(int64_t seconds) { clockOffset_ += seconds; }

// Whole seconds since the system clock's epoch, plus the offset, so the rules and stored times
// share one clock that tests can move.
int64_t GameServer::Now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since).count() + clockOffset_;
}

void GameServer::Log(const std::string& line) {
  if (!options_.logRequests) return;
  std::lock_guard<std::mutex> lock(mutex_);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The counter rises with each request, so with failListTimes 2 the first and second requests get
// 503 and the third gets the list.
void GameServer::ServeList(httplib::Response& res) {
  if (++listRequests_ <= options_.failListTimes) {
    res.status = 503;
    res.set_content("busy", "text/plain");
    return;
  }
  // One line of four tab-separated fields: id, name, game address and state. BaseUrl needs port_,
  // which is set before listening begins.
  const std::string line = std::to_string(ServerListId) + "\t" + std::string(ServerName) + "\t" + BaseUrl() + GamePath +
                           "\t" + std::to_string(options_.serverState) + "\n";
  res.set_content(line, "text/plain");
}

// A stalled update also announces the new version, even with no package, so that the client goes
// on to ask for the files ServeResource then withholds.
void GameServer::ServeVersion(httplib::Response& res) const {
  const std::string version = options_.stallUpdate || update_ ? UpdateVersion : InstalledVersion;
  res.set_content("{\"url\":\"" + BaseUrl() + "/res\",\"v\":\"" + version + "\"}", "application/json");
}

void GameServer::ServeResource(const std::string& path, httplib::Response& res) {
  // The size is tested first, because a path shorter than the tail would make the subtraction wrap
  // round.
  const auto endsWith = [&](const std::string& tail) {
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  // The one version on offer: its checksum file and archive, whatever folder names them.
  if (update_ && endsWith(std::string("/") + kChecksumName)) {
    res.set_content(update_->ChecksumFile(), "application/json");
    return;
  }
  if (update_ && endsWith(kArchiveSuffix)) {
    // Ranges (a resumed download) are served by the HTTP library from the whole content.
    res.set_content(update_->archive(), "application/zip");
    return;
  }
  // A stalled update: the files never come. Wait until the client gives up or the server stops.
  if (options_.stallUpdate) {
    const Holding held(heldUpdateFiles_);
    // The steady clock keeps the limit fixed if the system time changes. The loop polls every 20
    // ms, so a stopping server is noticed without a notification, and the request then ends as
    // 404.
    const auto until = std::chrono::steady_clock::now() + kSilenceLimit;
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  res.status = 404;
}

// Answers 404 both for an unknown session and for a session whose account is not in the store.
void GameServer::ServeAccountView(const std::string& session, httplib::Response& res) {
  std::lock_guard<std::mutex> lock(store_.mutex());
  const std::optional<int64_t> account = store_.SessionAccount(session);
  const Player* stored = account ? store_.Find(*account) : nullptr;
  if (!stored) {
    res.status = 404;
    res.set_content("no account has this session", "text/plain");
    return;
  }
  // The stamina the account's next request would find, regained on a copy: the look stores nothing.
  Player player = *stored;
  rules_.Regain(player, Now());
  const base::AccountView view{
      player.money, player.dollar, player.level, player.power, static_cast<int64_t>(player.cards.size()), player.team};
  res.set_content(view.Format(), "text/plain");
}

void GameServer::ServeTracking(const std::string& event, httplib::Response& res) {
  Log("adapi " + event);
  res.set_content("{\"status\":1}", "application/json");
}

// A fault first lets `after` requests pass, then acts `times` times; a negative `times` never runs
// out. With after 2 and times 1, the third request is hit and the fourth is not. A used-up entry
// stays in the map at 0, which matters to ServeGame: a request held by that fault waits for the
// entry to be removed, not for its count to end.
std::optional<Fault> GameServer::TakeFault(int32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = faults_.find(id);
  if (found == faults_.end() || found->second.times == 0) return std::nullopt;
  if (found->second.after > 0) {
    --found->second.after;
    return std::nullopt;
  }
  Fault fault = found->second;
  if (found->second.times > 0) --found->second.times;
  return fault;
}

// Draws a fault for one reply in lossyEvery on average, then delays or cuts it with equal chance:
// at 10, about one in twenty is delayed and one in twenty cut. Zero or less turns it off, and
// logins are left out and use no draw. The lock keeps concurrent requests from using the random
// stream at once.
std::optional<Fault> GameServer::LossyFault(int32_t id) {
  if (options_.lossyEvery <= 0 || id == static_cast<int32_t>(ID::CSLogin)) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::uniform_int_distribution<int32_t>(1, options_.lossyEvery)(lossyDraws_) != 1) return std::nullopt;
  ++lossyReplies_;
  return std::bernoulli_distribution(0.5)(lossyDraws_) ? Fault::Delay(options_.lossyHoldMs) : Fault::Cut();
}

// Counts held requests only while the newest game request is itself the last one held. If request
// 7 is held and request 8 arrives, the result is 0 although 7 still waits, because the client has
// moved on.
int32_t GameServer::HeldGameRequests() const {
  return heldGameRequest_ == gameRequests_ ? heldGameRequests_.load() : 0;
}

void GameServer::ServeGame(const httplib::Request& req, const std::string& body, httplib::Response& res) {
  // Taken before any check, so a request with a bad id also counts as the newest one for
  // HeldGameRequests.
  const uint64_t number = ++gameRequests_;
  int32_t id = 0;
  const std::string idText = req.get_header_value(MessageIdHeader);
  // The whole header must be the number: for "12a" the parse succeeds but stops before the end, so
  // the id is refused.
  const auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  const bool idOk = !idText.empty() && ec == std::errc() && ptr == idText.data() + idText.size();
  const std::string session = req.get_header_value(SessionHeader);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({id, session, body});
    while (requests_.size() > options_.requestLogLength) requests_.pop_front();
  }
  Answer answer;
  // A fault set for the id comes first, and the lossy draw is made only when none applies, so a
  // test's own fault is never mixed with a random one.
  std::optional<Fault> fault = idOk ? TakeFault(id) : std::nullopt;
  bool lossy = false;
  if (!fault && idOk) {
    fault = LossyFault(id);
    lossy = fault.has_value();
  }
  if (!idOk) {
    // An unusable id never reaches Handle. The session is sent back as it came, so the client
    // keeps it.
    answer = {static_cast<int32_t>(ID::SCErrorMsg), ErrorBody(Refusal::kServerError), session, "no request id", 0};
  } else if (fault && fault->kind == Fault::Kind::ErrorCode) {
    answer = {static_cast<int32_t>(ID::SCErrorMsg), ErrorBody(fault->code), session, "fault error", 0};
  } else if (fault && fault->kind == Fault::Kind::StoredBody) {
    answer = {fault->replyId, fault->body, session, "fault stored body", 0};
  } else if (fault && fault->kind == Fault::Kind::Silence) {
    Log(std::to_string(id) + " silent");
    // Nothing has run for this request: the silence replaces Handle, so no account changes. The
    // guard drops the count when the wait ends by time, by a cleared fault or by a stopping
    // server.
    const Holding held(heldGameRequests_);
    heldGameRequest_ = number;
    // The wait releases mutex_ while it sleeps, so other requests, ClearFault and the destructor
    // can go on.
    std::unique_lock<std::mutex> lock(mutex_);
    faultsChanged_.wait_for(lock, kSilenceLimit, [&] { return stopping_.load() || !faults_.count(id); });
    res.status = 500;
    return;
  } else {
    answer = Handle(id, session, std::vector<uint8_t>(body.begin(), body.end()));
    // Half the bytes are kept, rounded down: 101 become 50. The cut is made after Handle, so the
    // account's change stands although the client cannot read the answer.
    if (fault && fault->kind == Fault::Kind::CutBody) answer.body.resize(answer.body.size() / 2);
    // The request has run; only its reply waits (cut short when the fault is cleared or the server stops).
    if (fault && fault->kind == Fault::Kind::Late) {
      // The lossy network's held reply is counted as held: a client stepped in the test's own
      // process need not wait for it in real time.
      std::optional<Holding> held;
      // Only a lossy hold is counted; a delay set by a test is not, and that test's client waits
      // it out.
      if (lossy) {
        Log(std::to_string(id) + " lossy: reply held " + std::to_string(fault->delayMs) + " ms");
        held.emplace(heldGameRequests_);
        heldGameRequest_ = number;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      // A lossy hold has no entry of its own in faults_, so testing for a missing entry would end
      // it at once. It therefore ends only by time or by a stopping server.
      faultsChanged_.wait_for(lock, std::chrono::milliseconds(fault->delayMs),
                              [&] { return stopping_.load() || (!lossy && !faults_.count(id)); });
    } else if (lossy) {
      Log(std::to_string(id) + " lossy: reply cut short");
    }
  }
  // Logged after a delay has passed, so the log shows when replies leave, not when requests ran.
  Log(std::to_string(id) + " account " + std::to_string(answer.account) + " -> " + std::to_string(answer.id) + " " +
      answer.result);
  res.set_header(MessageIdHeader, std::to_string(answer.id));
  res.set_header(SessionHeader, answer.session);
  res.set_content(std::string(answer.body.begin(), answer.body.end()), kBodyType);
}

GameServer::Answer GameServer::Handle(int32_t id, const std::string& session, const std::vector<uint8_t>& body) {
  // `keep` is the session the reply carries. Failures inside a known session pass it back, and a
  // missing session gets an empty one.
  const auto refuse = [&](int32_t code, int64_t account, const std::string& keep) {
    return Answer{static_cast<int32_t>(ID::SCErrorMsg), ErrorBody(code), keep, "refused " + std::to_string(code),
                  account};
  };
  // Held until the answer is built, so requests run one after another and a handler may change
  // several accounts without another request seeing the change half done.
  std::lock_guard<std::mutex> lock(store_.mutex());
  const int64_t now = Now();
  if (id == static_cast<int32_t>(ID::CSLogin)) {
    // Declared outside the try so that the Refusal branch can still read keepsSession after Login
    // has thrown.
    AccountHandlers::LoginOutcome outcome;
    try {
      // The account already logged in on this session, or 0 when there is none.
      const int64_t caller = store_.SessionAccount(session).value_or(0);
      Exchange::Reply reply = AccountHandlers::Login(
          store_, rules_,
          {options_.readyGuest, options_.readyGuestLevel, options_.readyGuestStages, now, caller,
           options_.developerGuests, options_.readyGuestCompany, options_.readyTopUp, &storeTokens_},
          body, outcome);
      const int64_t account = outcome.account;
      // Set before the save below, so that the time of the login is written with the account.
      if (Player* seen = store_.Find(account)) seen->lastSeen = now;
      std::string error;
      // A login can concern two accounts: the one logged in and another one changed. An id of 0
      // means there is none and is skipped.
      for (const int64_t saved : {account, outcome.changed}) {
        if (saved != 0 && !store_.Save(saved, error)) {
          Log("save failed: " + error);
          return refuse(Refusal::kServerError, saved, "");
        }
      }
      // An answer that logs nobody in (a registration, a refused account login) keeps the session.
      return {reply.id, std::move(reply.body), account != 0 ? store_.OpenSession(account) : session, "ok",
              account != 0 ? account : outcome.changed};
    } catch (const Refusal& refusal) {
      // The outcome tells whether a refused login leaves the caller's present session standing;
      // otherwise the reply carries an empty one.
      return refuse(refusal.code(), 0, outcome.keepsSession ? session : "");
    } catch (const std::exception& e) {
      Log(std::string("login failed: ") + e.what());
      return refuse(Refusal::kServerError, 0, "");
    }
  }
  // A session may outlive its account in the store, so both are checked; the client gets the same
  // error for either.
  const std::optional<int64_t> account = store_.SessionAccount(session);
  if (!account || !store_.Find(*account)) return refuse(Refusal::kSessionMissing, 0, "");
  const HandlerTable::Handler* handler = handlers_.Find(id);
  // An id with no handler is refused before BeginRequest, so there is nothing to roll back.
  if (!handler) return refuse(Refusal::kServerError, *account, session);
  // The time of the last request counts even for a refused one; it is kept in memory and saved
  // with the account's next change, so that a read still writes nothing.
  store_.Find(*account)->lastSeen = now;

  // A refused or failed request leaves every account as it was; one that changes nothing
  // writes nothing.
  store_.BeginRequest();
  Player* me = store_.Find(*account);
  // Comes after BeginRequest, so that stamina regained here is undone with a refused request, and
  // before the handler, so that costs are checked against the stamina of this moment. lastSeen was
  // set earlier and stays.
  rules_.Regain(*me, now);
  Exchange exchange{store_, rules_, *me, now, body, {}};
  try {
    Exchange::Reply reply = (*handler)(exchange);
    std::string error;
    // The commit saves the accounts the handler listed in touched, and comes before the answer is
    // returned, so that an "ok" reply follows a successful save.
    if (!store_.CommitRequest(exchange.touched, error)) {
      Log("save failed: " + error);
      return refuse(Refusal::kServerError, *account, session);
    }
    return {reply.id, std::move(reply.body), session, "ok", *account};
  } catch (const Refusal& refusal) {
    // A refusal is an expected answer: the changes are undone and the client gets the rule's own
    // code.
    store_.RollbackRequest();
    return refuse(refusal.code(), *account, session);
  } catch (const std::exception& e) {
    // Other exceptions undo the changes in the same way, but the cause goes to the log and the
    // client sees only the general server error. The session stays usable.
    store_.RollbackRequest();
    Log(std::to_string(id) + " failed: " + e.what());
    return refuse(Refusal::kServerError, *account, session);
  }
}

#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Fault.h"
#include "GameRules.h"
#include "GameTables.h"
#include "HandlerTable.h"
#include "Player.h"
#include "PlayerStore.h"
#include "ServerOptions.h"
#include "UpdatePackage.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
class BoundedHttpServer;

// The local game server on 127.0.0.1: the server list, the update server's files (with an
// update folder: the next resource version, built from it; see UpdatePackage), the game
// protocol for every request of the client, the tracking route, the strategy page and a read-only look at the account
// of a session for test players (base::AccountView). Accounts persist in the data folder (see PlayerFile); the rules
// are GameRules'. It serves on the HTTP library's threads and stops and joins them when destroyed. Loopback only; a
// development and test tool.
//
// The game protocol: a POST to GamePath with the request id in MessageIdHeader and the session
// in SessionHeader. The login (20002) opens a session; every other request needs the current
// one, or is answered SCErrorMsg 7 (log in again). An id without a handler, or a body that does
// not parse, is answered SCErrorMsg 8. A refused request is answered SCErrorMsg with the
// reason's code (Refusal) and changes nothing. A body past ServerOptions::maxBodyBytes, chunked
// or not, is answered 413 unread, and a connection that keeps the server waiting past
// ServerOptions::connectionDeadline is closed (BoundedHttpServer).
//
// Test interface, in the test's own process:
//   GameServer server(options);                  // options.tablesDir = the sample tables
//   Player p = server.NewPlayer();               // a new account's player with the next id
//   p.level = 12; p.money = 5000; p.finishStep = 900;
//   p.team = {p.AddCard(1008), p.AddCard(1012)}; // cards by template; ids come back
//   p.items[10000] = 3; p.stages[4] = 0;         // stage 4 open
//   const int64_t id = server.PutPlayer(p);      // log in with CSLogin AccountId = id and
//   const std::string key = server.AddDeviceKey(id); // Uid = key
//   server.SetFault(20015, Fault::Error(46).Times(1)); // the next fight answers error 46
//   server.SetFault(20015, Fault::Error(46).After(2).Times(1)); // the third one does
//   server.SetFault(20004, Fault::Silent());     // also Delay(ms), Cut(), Stored(id, body)
//   server.AdvanceClock(600);                    // stamina regains two points
//   server.GetPlayer(id)->cards                  // the state after the requests
// Or as a file: "<data>/players/<id>.json" (see PlayerFile), read when the server starts.
class GameServer {
 public:
  static constexpr const char* MessageIdHeader = "X-Message-Id";
  static constexpr const char* SessionHeader = "X-Session-Id";
  static constexpr const char* ServerListPath = "/serverlist.txt";
  static constexpr const char* UpdateRootPath = "/update/card/";
  static constexpr const char* GamePath = "/game";
  static constexpr const char* ResourcePath = "/res/";
  static constexpr const char* TrackingPath = "/adapi/";
  // GET PaymentPath<account>/<order>/<product>: a pay channel takes the account's money for the
  // order of the channel's product, recorded in the ledger as the product is now; answered
  // base::PayRouteAnswer's payment (also for the same payment taken again), or its refusal for
  // an unknown account or product, an order id paid before by another account or for another
  // product, or a payment the player's file could not record.
  static constexpr const char* PaymentPath = "/pay/";
  // The strategy page the more menu opens (the strategy_url login setting): a small static page.
  static constexpr const char* StrategyPath = "/strategy.html";
  static constexpr const char* ServerName = "Local";
  // The id of its one row in the server list.
  static constexpr int32_t ServerListId = 1;
  // The resource versions: the one the client ships and the one an update folder makes.
  static constexpr const char* InstalledVersion = "1.0.0.0.a";
  static constexpr const char* UpdateVersion = "1.0.0.1.a";

  // What the server saw of one game request.
  struct Request {
    int32_t messageId = 0;
    std::string session;
    std::string body;
  };

  // Listens on the port (0: any free one). Throws when the port cannot be had, a player file of
  // the data folder cannot be read or the update folder cannot be packed.
  explicit GameServer(ServerOptions options, int port = 0);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int port() const { return port_; }
  std::string BaseUrl() const;
  // The latest game requests, oldest first (at most ServerOptions::requestLogLength).
  std::vector<Request> Requests() const;
  int32_t ListRequests() const { return listRequests_; }
  // Held unanswered on purpose right now: game requests under a silent fault or the lossy
  // network's hold (counted only while the latest game request received is one of them, 0
  // otherwise), a request for the stalled update's files. No reply to them comes before the
  // client's time-out (until the fault is cleared, the hold is over or the server stops), so a
  // test stepping the client need not wait for one in real time.
  int32_t HeldGameRequests() const;
  // The replies the lossy network (ServerOptions::lossyEvery) held or cut so far.
  int32_t LossyReplies() const { return lossyReplies_; }
  bool HoldsUpdateFile() const { return heldUpdateFiles_ > 0; }

  // Players made to measure (see above): a new account's player as the login would make it,
  // with the next free account id; not stored until PutPlayer.
  Player NewPlayer();
  // Stores the player (replacing one with its id), its values brought into their ranges as a
  // player file's are at start (GameRules::KeepInRange), and saves it; returns its account id.
  int64_t PutPlayer(Player player);
  std::optional<Player> GetPlayer(int64_t accountId);
  // Faults on demand; a new fault for an id replaces the old one. Clearing a fault also lets go
  // the replies it holds back (Late, Silence).
  void SetFault(int32_t requestId, Fault fault);
  void ClearFault(int32_t requestId);
  void ClearFaults();
  // The pay channel took the account's money for the order of the channel's product id: the
  // ledger's payment as the product is now, saved (PurchaseHandlers::RecordPayment). False for
  // an unknown account or product, an order id the ledger cannot keep, an order paid before by
  // another account or for another product, or a payment the player's file could not record.
  [[nodiscard]] bool RecordPayment(int64_t accountId, const std::string& orderId, const std::string& productId);
  // A key a device holds for the account, as its first login would have left it: a test logs
  // in to a player it put with this key in the login's Uid. Empty for an unknown account.
  std::string AddDeviceKey(int64_t accountId);
  // The PP store's login for the account: a fresh session token that a token login (CSLogin
  // type -1) takes in place of a saved account. The store's own account service is not built;
  // its sessions live in this server's memory.
  std::string IssueStoreToken(int64_t accountId);
  // For tests: the card fights with one hit point from now on (GameRules::feebleCards), until
  // ClearFeeble.
  void MakeFeeble(int64_t cardId);
  void ClearFeeble();
  // Moves the server's clock on (stamina, the free draw).
  void AdvanceClock(int64_t seconds);
  // The server's clock, in seconds.
  int64_t Now() const;

 private:
  struct Answer {
    int32_t id = 0;
    std::vector<uint8_t> body;
    std::string session;
    std::string result;  // for the log line
    int64_t account = 0;
  };

  void ServeList(httplib::Response& res);
  void ServeVersion(httplib::Response& res) const;
  void ServeResource(const std::string& path, httplib::Response& res);
  void ServeTracking(const std::string& event, httplib::Response& res);
  // The account of the session as base::AccountView shows it (a seeded test player's check).
  void ServeAccountView(const std::string& session, httplib::Response& res);
  void ServeGame(const httplib::Request& req, const std::string& body, httplib::Response& res);
  Answer Handle(int32_t id, const std::string& session, const std::vector<uint8_t>& body);
  std::optional<Fault> TakeFault(int32_t id);
  // The lossy network's fault for this request, if it draws one.
  std::optional<Fault> LossyFault(int32_t id);
  void Log(const std::string& line);

  ServerOptions options_;
  std::optional<UpdatePackage> update_;
  GameTables tables_;
  GameRules rules_;
  PlayerStore store_;
  HandlerTable handlers_;
  std::unique_ptr<BoundedHttpServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int32_t> listRequests_{0};
  // Game requests received, and the number of the latest one a silent fault holds.
  std::atomic<uint64_t> gameRequests_{0};
  std::atomic<uint64_t> heldGameRequest_{0};
  std::atomic<int32_t> heldGameRequests_{0};
  std::atomic<int32_t> heldUpdateFiles_{0};
  std::atomic<int32_t> lossyReplies_{0};
  std::mt19937 lossyDraws_;  // under mutex_
  std::atomic<int64_t> clockOffset_{0};
  mutable std::mutex mutex_;  // requests_, faults_ and the log
  std::condition_variable faultsChanged_;
  std::deque<Request> requests_;
  std::map<int32_t, Fault> faults_;
  std::map<std::string, int64_t> storeTokens_;  // under the store's mutex
};

#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The local game server on 127.0.0.1: the server list, the update server's files and the game
// protocol (login and user data) for one built-in player. It runs on its own threads and stops
// and joins them when destroyed. Loopback only; a development and test tool.
class GameServer {
 public:
  static constexpr const char* MessageIdHeader = "X-Message-Id";
  static constexpr const char* SessionHeader = "X-Session-Id";
  static constexpr const char* ServerListPath = "/serverlist.txt";
  static constexpr const char* UpdateRootPath = "/update/card/";
  static constexpr const char* GamePath = "/game";
  static constexpr const char* ResourcePath = "/res/";
  static constexpr const char* ServerName = "Local";

  // What the server saw of one game request.
  struct Request {
    int32_t messageId = 0;
    std::string session;
    std::string body;
  };

  // Listens on the port (0: any free one).
  explicit GameServer(ServerOptions options, int port = 0);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int port() const { return port_; }
  std::string BaseUrl() const;
  std::vector<Request> Requests() const;
  int32_t ListRequests() const { return listRequests_; }

 private:
  void ServeList(httplib::Response& res);
  void ServeVersion(httplib::Response& res) const;
  void ServeResource(httplib::Response& res) const;
  void ServeGame(const httplib::Request& req, httplib::Response& res);
  std::string Login(const std::string& body, std::string& reply);
  std::string UserData(std::string& reply) const;

  ServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int32_t> listRequests_{0};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  int64_t nextGuestId_ = 0;
  int64_t accountId_ = 0;
  int32_t nextSession_ = 1;
};

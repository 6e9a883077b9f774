#pragma once
#include <httplib.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GameServer.h"
#include "protocol/messages/Messages.h"

namespace msg = kelgame::message;

// The sample tables of the source tree.
inline ServerOptions TestOptions() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

// A client of the game protocol over loopback that keeps the session it was given, as the
// client's transport does, and the proof of each account it logged in to, as a device does: a
// guest's Uid from its first login, or for an account the test put, a device key the server
// gives it (GameServer::AddDeviceKey).
class ServerTestClient {
 public:
  struct Reply {
    int32_t id = 0;
    std::string body;
    int status = 0;
  };

  explicit ServerTestClient(GameServer& server) : server_(server), http_("127.0.0.1", server.port()) {}

  template <class T>
  Reply Send(msg::MessageID id, const T& request) {
    const std::vector<uint8_t> bytes = request.ToByteArray();
    return SendRaw(static_cast<int32_t>(id), std::string(bytes.begin(), bytes.end()));
  }

  Reply SendRaw(int32_t id, const std::string& body) {
    httplib::Headers headers = {{GameServer::MessageIdHeader, std::to_string(id)},
                                {GameServer::SessionHeader, session}};
    const auto result = http_.Post(GameServer::GamePath, headers, body, "application/octet-stream");
    if (!result) return {};
    session = result->get_header_value(GameServer::SessionHeader);
    return {std::atoi(result->get_header_value(GameServer::MessageIdHeader).c_str()), result->body, result->status};
  }

  // Logs in as the account with its proof (empty: a new guest); returns the reply.
  msg::SCLoginRet Login(const std::string& accountId = "") {
    msg::CSLogin login;
    login.SetMid("00:11:22:33:44:55");
    login.SetVersion("1.0.0.0");
    if (!accountId.empty()) {
      login.SetAccountId(accountId);
      std::string& proof = proofs_[accountId];
      if (proof.empty()) proof = server_.AddDeviceKey(std::atoll(accountId.c_str()));
      login.SetUid(proof);
    }
    const auto reply = Parse<msg::SCLoginRet>(Send(msg::MessageID::CSLogin, login));
    if (reply.HasUid()) proofs_[std::to_string(reply.AccountId())] = reply.Uid();
    return reply;
  }

  msg::SCAskUserData UserData() {
    msg::CSAskUserData ask;
    ask.SetIsNewUser(2);
    return Parse<msg::SCAskUserData>(Send(msg::MessageID::CSAskUserData, ask));
  }

  template <class T>
  static T Parse(const Reply& reply) {
    T message;
    message.ParseFrom(std::vector<uint8_t>(reply.body.begin(), reply.body.end()));
    return message;
  }

  // The error code of an SCErrorMsg reply, or -1 when the reply is something else.
  static int32_t ErrorOf(const Reply& reply) {
    if (reply.id != static_cast<int32_t>(msg::MessageID::SCErrorMsg)) return -1;
    return Parse<msg::SCErrorMsg>(reply).Type();
  }

  std::string session;

 private:
  GameServer& server_;
  httplib::Client http_;
  std::map<std::string, std::string> proofs_;
};

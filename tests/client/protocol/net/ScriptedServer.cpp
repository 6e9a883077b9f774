/*
 * Runs one HTTP handler that records each request and answers it from a script keyed by the text
 * of its message id. The handler, the scripting calls and the waiting calls share one mutex and
 * one condition variable. A reply has to be scripted before its request arrives.
 */
#include "ScriptedServer.h"

#include <httplib.h>

#include <chrono>

#include "protocol/net/HTTPClientAPI.h"

using card_net::HTTPClientAPI;

ScriptedServer::ScriptedServer() {
  server_ = std::make_unique<LoopbackServer>([this](const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> guard(lock_);
    Request seen{req.get_header_value(HTTPClientAPI::MessageIdHeader),
                 req.get_header_value(HTTPClientAPI::SessionHeader),
                 std::vector<uint8_t>(req.body.begin(), req.body.end()), req.remote_port};
    // Recorded before the script lookup, so unscripted and held requests count for WaitForRequests
    // too.
    requests_.push_back(seen);
    changed_.notify_all();
    auto found = script_.find(seen.idHeader);
    if (found == script_.end()) {
      res.status = 500;
      return;
    }
    // Copied, because the wait below gives up the mutex and Answer may then replace the map entry.
    const Reply reply = found->second;
    if (reply.hold) changed_.wait(guard, [this] { return released_; });
    res.status = reply.status;
    if (!reply.idHeader.empty()) res.set_header(HTTPClientAPI::MessageIdHeader, reply.idHeader);
    if (reply.session) res.set_header(HTTPClientAPI::SessionHeader, *reply.session);
    res.set_content(std::string(reply.body.begin(), reply.body.end()), "application/octet-stream");
  });
}

ScriptedServer::~ScriptedServer() {
  // Held handlers wait without a time-out, so they are woken before the server goes.
  Release();
  server_.reset();
}

void ScriptedServer::Answer(int32_t requestId, Reply reply) {
  std::lock_guard<std::mutex> guard(lock_);
  script_[std::to_string(requestId)] = std::move(reply);
}

void ScriptedServer::Release() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Never set back, so later replies marked hold go out at once.
    released_ = true;
  }
  changed_.notify_all();
}

std::vector<ScriptedServer::Request> ScriptedServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

bool ScriptedServer::WaitForRequests(size_t count) const {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::seconds(5), [&] { return requests_.size() >= count; });
}

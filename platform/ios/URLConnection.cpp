/*
 * Loads URLs without blocking by stepping curl from the run loop. Start checks the address and
 * hands the connection to URLLoader, which keeps it in active_ while it runs. Curl's callbacks
 * fill the connection's buffers during Poll, and Poll then passes them on to the delegate. Each
 * load ends through Finish, Forget or DropAll, and all three use Remove to release the timer and
 * curl handle and set done_. Since a delegate may cancel or start loads from inside a callback,
 * the code checks done_ again after each one.
 */
#include "ios/URLConnection.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/Reset.h"

namespace ios {

// The transfers in flight: one curl multi handle polled on every run-loop turn, so no transfer
// touches another thread.
class URLLoader {
 public:
  static URLLoader& Get() {
    static URLLoader* loader = [] {
      auto* l = new URLLoader();
      RunLoop::Main().AddSource([] { Get().Poll(); });
      eng::OnReset([] { Get().DropAll(); });
      return l;
    }();
    return *loader;
  }

  bool Add(const std::shared_ptr<URLConnection>& c, double timeoutSeconds) {
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    curl_easy_setopt(easy, CURLOPT_URL, c->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &URLLoader::OnData);
    // Curl gets a raw pointer; the entry in active_ keeps the connection alive for as long as curl
    // can use it.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, c.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &URLLoader::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, c.get());
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      // The connection has not recorded the handle yet, so it must be freed here.
      curl_easy_cleanup(easy);
      return false;
    }
    c->easy_ = easy;
    c->idleSeconds_ = timeoutSeconds;
    active_[easy] = c;
    Arm(c);
    return true;
  }

  // (Re)starts the time-out: it limits the time without news from the server, not the load.
  void Arm(const std::shared_ptr<URLConnection>& c) {
    // Timer ids start at 1, so 0 can mean that no timer is set.
    if (c->timeout_) RunLoop::Main().CancelTimer(c->timeout_);
    // A weak reference keeps a waiting timer from prolonging the connection's life.
    std::weak_ptr<URLConnection> weak = c;
    c->timeout_ = RunLoop::Main().ScheduleTimer(c->idleSeconds_, [weak] {
      if (auto c = weak.lock()) {
        // The run loop has already dropped this timer, so Remove has nothing to cancel.
        c->timeout_ = 0;
        Get().Fail(c, {URLError::TimedOut, "The request timed out."});
      }
    });
  }

  void Remove(URLConnection& c) {
    if (c.timeout_) RunLoop::Main().CancelTimer(c.timeout_);
    c.timeout_ = 0;
    if (c.easy_) {
      CURL* easy = static_cast<CURL*>(c.easy_);
      // A handle has to leave the multi handle before it is cleaned up.
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      c.easy_ = nullptr;
    }
    c.done_ = true;
  }

  // Ends a connection: removed before its delegate hears of it, so the delegate may start
  // another load at once.
  void Finish(const std::shared_ptr<URLConnection>& c, const URLError* error) {
    // The local reference keeps the delegate alive through its last callback, while the connection
    // has already let it go.
    auto delegate = std::move(c->delegate_);
    // Erase before Remove, which nulls easy_, the key of this entry.
    active_.erase(c->easy_);
    Remove(*c);
    if (!delegate) return;
    if (error)
      delegate->DidFailWithError(*c, *error);
    else
      delegate->DidFinishLoading(*c);
  }
  void Fail(const std::shared_ptr<URLConnection>& c, const URLError& error) { Finish(c, &error); }

  void Forget(URLConnection& c) {
    // The entry in active_ may be the last owner; without this reference the erase could destroy c
    // while it is still in use.
    const auto keep = c.shared_from_this();
    active_.erase(c.easy_);
    c.delegate_.reset();
    Remove(c);
  }

  size_t ActiveCount() const { return active_.size(); }

 private:
  URLLoader() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }

  // Bytes held for the delegate between two run-loop turns; past this, curl waits.
  static constexpr size_t kMaxPending = 256 * 1024;
  // A response whose header lines exceed this fails.
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;

  // Nothing may be thrown through libcurl's C frames: a short count ends the transfer instead.
  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<URLConnection*>(user);
    // The test looks at what is already held, so a piece is taken whole or not at all. Curl keeps
    // a refused piece and delivers it again once Poll resumes the transfer.
    if (c->pending_.size() >= kMaxPending) {
      c->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    try {
      c->pending_.append(data, size * count);
    } catch (...) {
      return 0;
    }
    c->news_ = true;
    return size * count;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    try {
      return ReadHeader(static_cast<URLConnection*>(user), std::string_view(data, size * count));
    } catch (...) {
      return 0;
    }
  }
  static size_t ReadHeader(URLConnection* c, std::string_view line) {
    // The count runs on across status lines, so an interim response and the final one share the
    // limit.
    c->headerBytes_ += line.size();
    if (c->headerBytes_ > kMaxHeaderBytes) return 0;  // curl ends the transfer with a write error
    c->news_ = true;
    if (line == "\r\n" || line == "\n") {
      c->headersDone_ = true;
    } else if (line.rfind("HTTP/", 0) == 0) {
      // A new status line starts a new response's fields.
      c->headerFields_.clear();
      c->headersDone_ = false;
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
      // Splits at the first colon and trims the value: "Content-Type: text/html\r\n" gives
      // "Content-Type" and "text/html", and later colons stay in the value. A line without a colon
      // is counted but not stored.
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
      c->headerFields_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return line.size();
  }

  // Curl's callbacks only buffer; the delegate hears of it here, outside curl, so it may
  // cancel or start loads.
  void Poll() {
    if (active_.empty()) return;
    int running = 0;
    // Does the transfer work that is possible now, without waiting; OnData and OnHeader run inside
    // this call.
    curl_multi_perform(multi_, &running);
    // Results are copied out first, because a message does not survive the removal of its handle,
    // which a delegate can cause below.
    std::map<void*, CURLcode> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
      if (msg->msg == CURLMSG_DONE) finished[msg->easy_handle] = msg->data.result;

    // Callbacks may change active_, so the loop walks a copy that also keeps each connection
    // alive. A load started by a callback is not in it and is first handled on the next turn.
    std::vector<std::shared_ptr<URLConnection>> snapshot;
    for (auto& [easy, c] : active_) snapshot.push_back(c);
    for (const auto& c : snapshot) {
      // An earlier delegate in this loop may have cancelled this one.
      if (c->done_) continue;
      void* easy = c->easy_;
      const auto end = finished.find(easy);
      if (end != finished.end() && end->second != CURLE_OK) {
        const URLError::Code code =
            end->second == CURLE_COULDNT_CONNECT ? URLError::CannotConnect : URLError::TransferFailed;
        // On a failed transfer the bytes still in pending_ are not delivered.
        Fail(c, {code, curl_easy_strerror(end->second)});
        continue;
      }
      if (c->headersDone_ && !c->responseDelivered_) {
        // Set before the call, so the response is announced once even if more header lines arrive
        // later.
        c->responseDelivered_ = true;
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        c->expectedContentLength_ = length;
        if (c->delegate_) c->delegate_->DidReceiveResponse(*c, status);
        if (c->done_) continue;
      }
      if (!c->pending_.empty()) {
        // The bytes move to a local, so the view given to the delegate stays valid if it cancels
        // the connection.
        const std::string bytes = std::move(c->pending_);
        c->pending_.clear();
        if (c->delegate_) c->delegate_->DidReceiveData(*c, bytes);
        if (c->done_) continue;
      }
      // Success is reported only after the response and the last bytes have been handed over.
      if (end != finished.end()) {
        Finish(c, nullptr);
        continue;
      }
      // Sources are polled before timers fire, so news found in this turn replaces a time-out that
      // would have fired in the same turn. With a limit of 60, news at clock 70 moves the deadline
      // to 130.
      if (std::exchange(c->news_, false)) Arm(c);
      // Resuming may call OnData at once, so it has to come after pending_ was emptied.
      if (std::exchange(c->paused_, false)) curl_easy_pause(static_cast<CURL*>(easy), CURLPAUSE_CONT);
    }
  }

  void DropAll() {
    // The map is emptied first and the delegates are released before Remove, so no callback is
    // made for dropped loads.
    auto all = std::move(active_);
    active_.clear();
    for (auto& [easy, c] : all) {
      c->delegate_.reset();
      Remove(*c);
    }
  }

  CURLM* multi_ = nullptr;
  std::map<void*, std::shared_ptr<URLConnection>> active_;
};

bool URLConnection::IsLoopbackAddress(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  char* scheme = nullptr;
  char* host = nullptr;
  // Curl's own parser picks out the host, so the check and the transfer read the address in the
  // same way. Text it cannot parse is refused.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const std::string s = scheme, h = host;
    if (s == "http" || s == "https") {
      in_addr v4{};
      in6_addr v6{};
      if (h == "localhost") {
        ok = true;
      } else if (inet_pton(AF_INET, h.c_str(), &v4) == 1) {
        // In host byte order the top byte is the first part of the address: 0x7F000001 shifted
        // right by 24 is 127.
        ok = (ntohl(v4.s_addr) >> 24) == 127;
      } else if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        // Curl returns an IPv6 host in brackets, which inet_pton does not accept: "[::1]" becomes
        // "::1".
        const std::string inner = h.substr(1, h.size() - 2);
        ok = inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
      }
    }
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return ok;
}

std::shared_ptr<URLConnection> URLConnection::Start(const Request& request, std::shared_ptr<Delegate> delegate) {
  if (!IsLoopbackAddress(request.url)) return nullptr;
  // The constructor is private, so std::make_shared cannot call it.
  std::shared_ptr<URLConnection> c(new URLConnection());
  c->url_ = request.url;
  c->delegate_ = std::move(delegate);
  if (!URLLoader::Get().Add(c, request.timeoutSeconds)) return nullptr;
  return c;
}

size_t URLConnection::ActiveCount() { return URLLoader::Get().ActiveCount(); }

void URLConnection::Cancel() {
  // A finished connection has no handle or entry left, so a late or repeated Cancel does nothing.
  if (!done_) URLLoader::Get().Forget(*this);
}

}  // namespace ios

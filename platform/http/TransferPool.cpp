#include "http/TransferPool.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "http/HttpClient.h"

namespace http {

// What libcurl's callbacks of one transfer reach. Outside the unnamed namespace, as a member of
// TransferPool::Transfer.
struct TransferState {
  HttpClient* client;
  const std::atomic<bool>* aborting;
  HttpResult* result;
  size_t maxReplyBytes;
  bool tooLarge = false;
  bool outOfMemory = false;
  // The reply header so far: its bytes, whether it went past kMaxReplyHeaderBytes, whether its
  // blank last line has come.
  size_t headerBytes = 0;
  bool headerTooLarge = false;
  bool headerDone = false;
};

namespace {

// Enough for the game's one request plus late transfers left running after a time-out.
constexpr size_t kMaxWorkers = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returning less than given makes libcurl end the transfer with a write error; nothing may be
// thrown through its C frames.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  auto& body = *state->result->body;
  const size_t bytes = size * count;
  if (bytes > state->maxReplyBytes - std::min(body.size(), state->maxReplyBytes)) {
    state->tooLarge = true;
    return 0;
  }
  try {
    body.insert(body.end(), data, data + bytes);
  } catch (const std::exception&) {
    state->outOfMemory = true;
    return 0;
  }
  return bytes;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  auto* result = state->result;
  const size_t bytes = size * count;
  state->headerBytes += bytes;
  if (state->headerBytes > HttpClient::kMaxReplyHeaderBytes) {
    state->headerTooLarge = true;
    return 0;
  }
  try {
    std::string_view line(data, bytes);
    // libcurl hands each line of a folded header on by itself.
    const bool continued = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (line.rfind("HTTP/", 0) == 0) {
      // A new status line (after 100 Continue) starts over.
      result->headers.clear();
      result->folded.clear();
      state->headerBytes = bytes;
      state->headerDone = false;
      return bytes;
    }
    if (line.empty()) {
      state->headerDone = true;
      return bytes;
    }
    if (continued) {
      while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
      if (result->headers.empty()) return bytes;
      auto& [name, value] = result->headers.back();
      value.append(" ").append(line);
      if (result->folded.empty() || result->folded.back() != name) result->folded.push_back(name);
      return bytes;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return size * count;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    result->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  } catch (const std::exception&) {
    state->outOfMemory = true;
    return 0;
  }
  return bytes;
}

void Fail(HttpResult& result, std::string error) {
  result.body.reset();
  result.error = std::move(error);
}

int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<TransferState*>(user);
  return state->client->IsCancelled() || state->aborting->load() ? 1 : 0;
}

}  // namespace

// One transfer, from its start on the caller's thread to its handler on a worker. The state,
// error text and header list live here, as libcurl holds pointers to them across both threads.
struct TransferPool::Transfer {
  explicit Transfer(std::shared_ptr<HttpClient> c) : client(std::move(c)) {}
  ~Transfer() {
    Detach();
    handles.Close();
    curl_slist_free_all(headers);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  std::shared_ptr<HttpClient> client;
  HttpResult result;
  TransferState state{};
  Handles handles;  // given back to the pool once the transfer is over
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = "";
  bool added = false;  // in its multi handle, so a worker has it to finish
  int running = 0;

  void Detach() {
    if (added) curl_multi_remove_handle(handles.multi, handles.easy);
    added = false;
  }
};

void TransferPool::Handles::Close() {
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
  easy = nullptr;
  multi = nullptr;
}

TransferPool& TransferPool::Instance() {
  static TransferPool pool;
  return pool;
}

TransferPool::TransferPool() { curl_global_init(CURL_GLOBAL_DEFAULT); }

TransferPool::~TransferPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    aborting_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
  for (Handles& spare : spares_) spare.Close();
}

void TransferPool::Start(std::shared_ptr<HttpClient> client) {
  auto transfer = std::make_unique<Transfer>(std::move(client));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_ < jobs_.size() + beginning_ + 1 && workers_.size() < kMaxWorkers)
      workers_.emplace_back([this] { Run(); });
    ++beginning_;  // after what may throw
    if (!spares_.empty()) {
      transfer->handles = spares_.back();
      spares_.pop_back();
    }
  }
  try {
    Begin(*transfer);
  } catch (const std::exception& e) {
    transfer->Detach();
    Fail(transfer->result, std::string("transfer failed: ") + e.what());
  } catch (...) {
    transfer->Detach();
    Fail(transfer->result, "transfer failed");
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --beginning_;
    jobs_.push_back(std::move(transfer));
    ++active_;
  }
  // Only now: the request is out, and a worker woken earlier would take a core from the caller and
  // the server while it is sent. The wake overlaps the server's answer.
  wake_.notify_one();
}

void TransferPool::WaitForAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  allDone_.wait(lock, [this] { return active_ == 0; });
}

void TransferPool::Run() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++idle_;
  }
  for (;;) {
    std::unique_ptr<Transfer> transfer;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      --idle_;
      transfer = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      Finish(*transfer);
    } catch (const std::exception& e) {
      Fail(transfer->result, std::string("transfer failed: ") + e.what());
    } catch (...) {
      Fail(transfer->result, "transfer failed");
    }
    {
      // Free for the next post once the transfer is over: the handler's caller may post
      // again before the handler has returned here.
      std::lock_guard<std::mutex> lock(mutex_);
      ++idle_;
    }
    HttpClient& client = *transfer->client;
    // At process exit the handler's world may already be gone.
    if (!aborting_.load() && client.completed_) {
      // The handler has had its one call; what it throws must not end the worker, and must
      // not leave its request open either.
      std::string failure;
      try {
        client.completed_(client, transfer->result);
      } catch (const std::exception& e) {
        failure = std::string("completion handler failed: ") + e.what();
      } catch (...) {
        failure = "completion handler failed";
      }
      if (!failure.empty() && client.handlerFailed_) {
        try {
          client.handlerFailed_(client, failure);
        } catch (...) {
        }
      }
    }
    // The handles, out of their multi handle and reset (so that they point into no freed
    // transfer), are kept for the next one; after the handler, as it is no part of the reply's way.
    transfer->Detach();
    Handles handles = std::exchange(transfer->handles, {});
    if (handles) curl_easy_reset(handles.easy);
    transfer.reset();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (handles && spares_.size() < kMaxWorkers) spares_.push_back(std::exchange(handles, {}));
      --active_;
    }
    handles.Close();
    allDone_.notify_all();
  }
}

void TransferPool::Begin(Transfer& transfer) {
  HttpClient& client = *transfer.client;
  HttpResult& result = transfer.result;
  result.body.emplace();
  transfer.state = TransferState{&client, &aborting_, &result, client.maxReplyBytes_};
  Handles& handles = transfer.handles;
  if (!handles) handles = Handles{curl_multi_init(), curl_easy_init()};
  if (!handles.multi || !handles.easy) {
    handles.Close();
    Fail(result, "cannot start a transfer");
    return;
  }
  for (const auto& [name, value] : client.headers_) {
    // "Name;" sends a header with an empty value; "Name:" would drop it.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer.headers = curl_slist_append(transfer.headers, line.c_str());
  }
  // No "Expect: 100-continue" round trip before the body.
  transfer.headers = curl_slist_append(transfer.headers, "Expect:");
  transfer.headers = curl_slist_append(transfer.headers, "Content-Type: application/octet-stream");
  CURL* curl = handles.easy;
  curl_easy_setopt(curl, CURLOPT_URL, client.uri_.c_str());
  // A connection of its own, closed when the transfer is done: libcurl sends a request again on a
  // new connection when a reused one proves dead under it, which a purchase must never meet.
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  // Nor do kept handles carry anything else to the next transfer: no TLS session to resume, no
  // address resolved before.
  curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, client.body_.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(client.body_.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, client.timeouts_.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, client.timeouts_.totalSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer.state);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer.state);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer.state);
  const CURLMcode added = curl_multi_add_handle(handles.multi, curl);
  if (added != CURLM_OK) {
    Fail(result, std::string("cannot start a transfer: ") + curl_multi_strerror(added));
    return;
  }
  transfer.added = true;
  // Passes without waiting: the first starts the connect; when the connection is up at once (a
  // near server), the second sends the request, so that it goes out before any worker is awake.
  // The worker waits for the rest.
  CURLM* multi = handles.multi;
  if (curl_multi_perform(multi, &transfer.running) != CURLM_OK || !transfer.running) return;
  int ready = 0;
  if (curl_multi_poll(multi, nullptr, 0, 0, &ready) == CURLM_OK && ready > 0)
    curl_multi_perform(multi, &transfer.running);
}

void TransferPool::Finish(Transfer& transfer) {
  HttpClient& client = *transfer.client;
  HttpResult& result = transfer.result;
  if (transfer.added) {
    CURLM* multi = transfer.handles.multi;
    CURL* curl = transfer.handles.easy;
    CURLcode code = CURLE_OK;
    CURLMcode multiCode = CURLM_OK;
    bool lost = false;
    for (;;) {
      if (!transfer.running) {
        int left = 0;
        const CURLMsg* message = curl_multi_info_read(multi, &left);
        if (message && message->msg == CURLMSG_DONE)
          code = message->data.result;
        else
          lost = true;
        break;
      }
      // Wakes at least once a second, so that a cancel or an abort is seen: the progress
      // callback runs on each perform.
      multiCode = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
      if (multiCode == CURLM_OK) multiCode = curl_multi_perform(multi, &transfer.running);
      if (multiCode != CURLM_OK) break;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    const TransferState& state = transfer.state;
    if (state.tooLarge) {
      curl_off_t declared = -1;
      curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
      const std::string taken = "larger than the " + std::to_string(client.maxReplyBytes_) + " bytes taken";
      Fail(result, declared >= 0 ? "reply of " + std::to_string(declared) + " bytes is " + taken : "reply " + taken);
      result.tooLarge = true;
    } else if (state.headerTooLarge || (code == CURLE_OUT_OF_MEMORY && !state.headerDone)) {
      // libcurl refuses a header line past its own limit as out of memory.
      Fail(result, "reply header larger than the " + std::to_string(HttpClient::kMaxReplyHeaderBytes) + " bytes taken");
      result.tooLarge = true;
    } else if (state.outOfMemory) {
      Fail(result, "out of memory for the reply");
    } else if (multiCode != CURLM_OK) {
      Fail(result, curl_multi_strerror(multiCode));
    } else if (lost) {
      Fail(result, "transfer ended without a result");
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      result.body.reset();
      result.cancelled = true;
      result.error = "transfer cancelled";
    } else if (code != CURLE_OK) {
      result.body.reset();
      result.error = curl_easy_strerror(code);
      if (*transfer.errorText) result.error += std::string(": ") + transfer.errorText;
    } else if (result.status >= 400) {
      result.body.reset();
      result.error = "HTTP error " + std::to_string(result.status);
    }
    transfer.Detach();
  }
  if (client.IsCancelled() && result.body) {
    // Cancelled after the last byte arrived: still reported as cancelled.
    result.body.reset();
    result.cancelled = true;
    result.error = "transfer cancelled";
  }
}

}  // namespace http

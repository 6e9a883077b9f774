#include "http/TransferPool.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "http/HttpClient.h"

namespace http {

namespace {

// Enough for the game's one request plus late transfers left running after a time-out.
constexpr size_t kMaxWorkers = 8;

struct TransferState {
  HttpClient* client;
  const std::atomic<bool>* aborting;
  HttpResult* result;
  size_t maxReplyBytes;
  bool tooLarge = false;
  bool outOfMemory = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returning less than given makes libcurl end the transfer with a write error; nothing may be
// thrown through its C frames.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  if (!state) return 0;  // the transfer is over (see ForgetTransfer)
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
  if (!state) return 0;
  auto* result = state->result;
  try {
    std::string_view line(data, size * count);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (line.rfind("HTTP/", 0) == 0) {
      result->headers.clear();  // a new status line (after 100 Continue) starts over
      return size * count;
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
  return size * count;
}

void Fail(HttpResult& result, std::string error) {
  result.body.reset();
  result.error = std::move(error);
}

int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<TransferState*>(user);
  return !state || state->client->IsCancelled() || state->aborting->load() ? 1 : 0;
}

// The handle outlives its transfer (kept for the next one, or closed after the handler): what
// libcurl may still call while closing its connection must not reach the state, buffer and list
// of the finished transfer's frame, nor the client's body. The next transfer sets them anew.
void ForgetTransfer(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
}

}  // namespace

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
  if (kept_) curl_easy_cleanup(kept_);
}

void TransferPool::Start(std::shared_ptr<HttpClient> client) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(client));
    ++active_;
    if (idle_ < jobs_.size() && workers_.size() < kMaxWorkers) workers_.emplace_back([this] { Run(); });
  }
  wake_.notify_one();
}

void TransferPool::WaitForAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  allDone_.wait(lock, [this] { return active_ == 0; });
}

void TransferPool::CloseKept() {
  CURL* kept = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(kept, kept_);
  }
  if (kept) curl_easy_cleanup(kept);
}

void TransferPool::Run() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++idle_;
  }
  for (;;) {
    std::shared_ptr<HttpClient> client;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      --idle_;
      client = std::move(jobs_.front());
      jobs_.pop_front();
    }
    HttpResult result;
    CURL* spent = nullptr;
    try {
      result = Perform(*client, spent);
    } catch (const std::exception& e) {
      Fail(result, std::string("transfer failed: ") + e.what());
    } catch (...) {
      Fail(result, "transfer failed");
    }
    {
      // Free for the next post once the transfer is over: the handler's caller may post
      // again before the handler has returned here.
      std::lock_guard<std::mutex> lock(mutex_);
      ++idle_;
    }
    // At process exit the handler's world may already be gone.
    if (!aborting_.load() && client->completed_) {
      // The handler has had its one call; what it throws must not end the worker, and must
      // not leave its request open either.
      std::string failure;
      try {
        client->completed_(*client, result);
      } catch (const std::exception& e) {
        failure = std::string("completion handler failed: ") + e.what();
      } catch (...) {
        failure = "completion handler failed";
      }
      if (!failure.empty() && client->handlerFailed_) {
        try {
          client->handlerFailed_(*client, failure);
        } catch (...) {
        }
      }
    }
    // Closing a connection is no part of the reply's way.
    if (spent) curl_easy_cleanup(spent);
    client.reset();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --active_;
    }
    allDone_.notify_all();
  }
}

CURL* TransferPool::TakeHandle(const HttpClient& client) {
  if (client.mayReuseConnection_) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_) return std::exchange(kept_, nullptr);
  }
  return curl_easy_init();
}

CURL* TransferPool::PutBack(CURL* curl, bool keep) {
  if (!keep) return curl;
  std::lock_guard<std::mutex> lock(mutex_);
  std::swap(curl, kept_);
  return curl;
}

HttpResult TransferPool::Perform(HttpClient& client, CURL*& spent) {
  HttpResult result;
  result.body.emplace();
  TransferState state{&client, &aborting_, &result, client.maxReplyBytes_};

  CURL* curl = TakeHandle(client);
  if (!curl) {
    result.body.reset();
    result.error = "cannot start a transfer";
  } else {
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : client.headers_) {
      // "Name;" sends a header with an empty value; "Name:" would drop it.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      headerList = curl_slist_append(headerList, line.c_str());
    }
    // No "Expect: 100-continue" round trip before the body.
    headerList = curl_slist_append(headerList, "Expect:");
    headerList = curl_slist_append(headerList, "Content-Type: application/octet-stream");
    char errorText[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, client.uri_.c_str());
    // Every option is set for every transfer: the kept handle holds the last one's. A handle of
    // its own has no connection to reuse; said once more for libcurl.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, client.mayReuseConnection_ ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, client.body_.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(client.body_.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, client.timeouts_.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, client.timeouts_.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (state.tooLarge) {
      Fail(result, "reply larger than " + std::to_string(client.maxReplyBytes_) + " bytes");
    } else if (state.outOfMemory) {
      Fail(result, "out of memory for the reply");
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      result.body.reset();
      result.cancelled = true;
      result.error = "transfer cancelled";
    } else if (code != CURLE_OK) {
      result.body.reset();
      result.error = curl_easy_strerror(code);
      if (*errorText) result.error += std::string(": ") + errorText;
    } else if (result.status >= 400) {
      result.body.reset();
      result.error = "HTTP error " + std::to_string(result.status);
    }
    ForgetTransfer(curl);
    spent = PutBack(curl, client.mayReuseConnection_ && code == CURLE_OK && !state.tooLarge && !state.outOfMemory &&
                              !client.IsCancelled());
    curl_slist_free_all(headerList);
  }
  if (client.IsCancelled() && result.body) {
    // Cancelled after the last byte arrived: still reported as cancelled.
    result.body.reset();
    result.cancelled = true;
    result.error = "transfer cancelled";
  }
  return result;
}

}  // namespace http

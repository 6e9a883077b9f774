/*
 * Fetches file, http and https addresses and hands every result to the main-thread queue, so a
 * completion does not run inside Start. Files are read at once on the calling thread, after their
 * path is confined to the game's folders. Web addresses become jobs in a locked queue, taken by up
 * to four threads that start on demand and then sleep between jobs. A request's cancel flag and
 * the pool's stop flag are both polled before and during a transfer, so either one ends it early.
 */
#include "engine/DefaultWebBackend.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"
#include "engine/MainThreadQueue.h"

namespace eng {
namespace {

constexpr size_t kWorkers = 4;
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kStallSeconds = 30;  // below one byte a second for this long ends the transfer
// Ends even a transfer that keeps moving, which the stall limit would let run on.
constexpr long kTotalTimeoutSeconds = 120;
constexpr long kMaxRedirects = 5;
constexpr const char* kCancelledText = "request cancelled";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void Deliver(WebBackend::Completion complete, WebBackend::Result result) {
  // The lambda is mutable so that the result, body included, can be moved into the completion
  // instead of copied.
  MainThreadQueue::Post(
      [complete = std::move(complete), result = std::move(result)]() mutable { complete(std::move(result)); });
}

// When even the failure cannot be handed over (no memory left), the request never completes:
// better than ending the process from a worker.
void DeliverFailure(WebBackend::Completion complete, const std::string& error) {
  try {
    Deliver(std::move(complete), {error, {}, {}});
  } catch (...) {
  }
}

// ---- file:// ----

struct ConfinedFile {
  std::string fullPath;
  std::string nameBelowRoot;
};

// Resolves the path and answers only when it lies strictly below one of the two roots; an empty
// path or one with a zero byte inside is refused first.
std::optional<ConfinedFile> Confine(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return std::nullopt;
  std::error_code ec;
  // Links are resolved in both the target and the roots, so the comparison below is between real
  // places; the target itself need not exist yet.
  const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (ec) return std::nullopt;
  for (const std::string& rootText : {Application::resourcesPath(), Application::persistentDataPath()}) {
    if (rootText.empty()) continue;
    const auto root = std::filesystem::weakly_canonical(std::filesystem::absolute(rootText, ec), ec);
    if (ec) continue;
    // Compares whole path parts, not characters: with root /data/game, /data/game/a/b.txt matches
    // and gives the name a/b.txt, while /data/game2/b.txt does not match. The root itself is
    // refused too, as nothing is left of the target.
    auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end() || targetAt == target.end()) continue;
    return ConfinedFile{target.string(), target.lexically_relative(root).generic_string()};
  }
  return std::nullopt;
}

WebBackend::Result FetchFile(const std::string& url) {
  const std::string path = url.substr(std::string_view("file://").size());
  auto file = Confine(path);
  if (!file) return {"refused file address outside the game's folders: " + url, {}, {}};
  if (const auto& resolver = WebBackend::assetBundleResolver()) {
    // A null bundle means the resolver does not know the name, and the file is then read as text.
    if (auto bundle = resolver(file->nameBelowRoot)) return {{}, {}, std::move(bundle)};
  }
  if (!File::Exists(file->fullPath)) return {"no such file: " + url, {}, {}};
  auto content = File::ReadAllText(file->fullPath);
  if (!content) return {"cannot read file: " + url, {}, {}};
  return {{}, std::move(*content), {}};
}

// ---- http(s):// ----

struct Body {
  std::string text;
  size_t limit;
  bool tooLarge = false;
  bool outOfMemory = false;
};

// Returning less than given ends the transfer with a write error; nothing may be thrown
// through libcurl's C frames.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t bytes = size * count;
  // Compares with the room left, so no sum can overflow: with a limit of 100 and 90 bytes held, a
  // piece of 20 exceeds the 10 left and is refused.
  if (bytes > body->limit - std::min(body->text.size(), body->limit)) {
    body->tooLarge = true;
    return 0;
  }
  try {
    body->text.append(data, bytes);
  } catch (const std::exception&) {
    body->outOfMemory = true;
    return 0;
  }
  return bytes;
}

struct StopFlags {
  const std::atomic<bool>* cancelled;
  const std::atomic<bool>* stopping;
};

// Called by libcurl during the transfer; a non-zero answer makes it end with
// CURLE_ABORTED_BY_CALLBACK, which FetchHttp reports as cancelled.
int CheckStop(void* flags, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* f = static_cast<StopFlags*>(flags);
  return f->cancelled->load() || f->stopping->load() ? 1 : 0;
}

WebBackend::Result FetchHttp(const std::string& url, size_t maxBodyBytes, const std::atomic<bool>& cancelled,
                             const std::atomic<bool>& stopping) {
  CURL* curl = curl_easy_init();
  if (!curl) return {"cannot start a transfer", {}, {}};
  WebBackend::Result result;
  Body body{{}, maxBodyBytes};
  char errorText[CURL_ERROR_SIZE] = "";
  StopFlags flags{&cancelled, &stopping};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects have their own list, so a server cannot lead the transfer to another scheme such as
  // file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Keeps libcurl from using signals for its time-outs, which do not suit transfers on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // Progress calls are off by default; without this line CheckStop would not run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &flags);
  const CURLcode code = curl_easy_perform(curl);
  // The body's flags are looked at before the code, because a refused piece shows up there only as
  // a general write error.
  if (body.tooLarge) {
    result = {"reply from " + url + " is larger than " + std::to_string(maxBodyBytes) + " bytes", {}, {}};
    Debug::LogError("Web request refused: " + result.error);
  } else if (body.outOfMemory) {
    result = {"out of memory for the reply from " + url, {}, {}};
    Debug::LogError("Web request failed: " + result.error);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result = {kCancelledText, {}, {}};
  } else if (code != CURLE_OK) {
    result = {std::string(curl_easy_strerror(code)) + (*errorText ? std::string(": ") + errorText : ""), {}, {}};
  } else {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.body = std::move(body.text);
    // A 404 gives the error "HTTP error 404" and still carries the body.
    if (status >= 400) result.error = "HTTP error " + std::to_string(status);
  }
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace

struct DefaultWebBackend::Pool {
  struct Job {
    std::string url;
    size_t maxBodyBytes;
    CancelFlag cancelled;
    Completion complete;
  };

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<std::thread> workers;
  // Workers now waiting for a job, guarded by the mutex. A worker that was notified but has not
  // yet woken still counts.
  size_t idle = 0;
  std::atomic<bool> stopping{false};

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        ++idle;
        wake.wait(lock, [&] { return stopping.load() || !jobs.empty(); });
        --idle;
        // Reached with no jobs only when stopping. Jobs still queued at that point are taken first
        // and answered as cancelled, so their completions are posted too.
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // A worker that let an exception out would end the process.
      try {
        Result result = job.cancelled->load() || stopping.load()
                            ? Result{kCancelledText, {}, {}}
                            : FetchHttp(job.url, job.maxBodyBytes, *job.cancelled, stopping);
        Deliver(std::move(job.complete), std::move(result));
      } catch (const std::exception& e) {
        Debug::LogError("Web request to " + job.url + " failed: " + e.what());
        DeliverFailure(std::move(job.complete), e.what());
      } catch (...) {
        Debug::LogError("Web request to " + job.url + " failed");
        DeliverFailure(std::move(job.complete), "transfer failed");
      }
    }
  }
};

size_t DefaultWebBackend::maxBodyBytes = DefaultWebBackend::kDefaultMaxBodyBytes;

DefaultWebBackend::DefaultWebBackend() : pool_(std::make_unique<Pool>()) {
  // libcurl's global set-up runs once for the process, however many backends are made.
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DefaultWebBackend::~DefaultWebBackend() {
  {
    // The flag is set under the lock so that no worker can test it, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(pool_->mutex);
    pool_->stopping = true;
  }
  pool_->wake.notify_all();
  // Workers use the pool through a plain pointer, so all must have ended before it is freed.
  for (auto& worker : pool_->workers) worker.join();
}

void DefaultWebBackend::Start(const std::string& url, size_t limit, CancelFlag cancelled, Completion complete) {
  if (StartsWith(url, "file://")) {
    Deliver(std::move(complete), FetchFile(url));
    return;
  }
  if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) {
    Deliver(std::move(complete), {"unsupported address: " + url, {}, {}});
    return;
  }
  {
    std::lock_guard lock(pool_->mutex);
    pool_->jobs.push_back({url, std::min(limit, maxBodyBytes), std::move(cancelled), std::move(complete)});
    // Compares with the queue's length, not with zero: one idle worker and two queued jobs call
    // for a second worker, as the idle one can take only one of them.
    if (pool_->idle < pool_->jobs.size() && pool_->workers.size() < kWorkers)
      pool_->workers.emplace_back([pool = pool_.get()] { pool->Run(); });
  }
  pool_->wake.notify_one();
}

}  // namespace eng

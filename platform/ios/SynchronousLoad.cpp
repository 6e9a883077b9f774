/*
 * Runs one curl easy handle from creation to cleanup inside a single call, collecting the body in
 * a local string through Append. The address check comes first, so a refused URL never gets a
 * handle.
 */
#include "ios/SynchronousLoad.h"

#include <curl/curl.h>

#include "ios/URLConnection.h"

namespace ios {
namespace {

// Nothing may be thrown through libcurl's C frames: a short count ends the transfer instead.
size_t Append(char* data, size_t size, size_t count, void* user) {
  try {
    static_cast<std::string*>(user)->append(data, size * count);
  } catch (...) {
    return 0;
  }
  return size * count;
}

}  // namespace

SynchronousLoad::Result SynchronousLoad::Get(const std::string& url, double timeoutSeconds) {
  if (!URLConnection::IsLoopbackAddress(url)) return {std::nullopt, "unsupported URL", 0};
  CURL* easy = curl_easy_init();
  if (!easy) return {std::nullopt, curl_easy_strerror(CURLE_FAILED_INIT), 0};
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Curl takes whole milliseconds: 1.5 seconds becomes 1500.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  // The status must be read before cleanup frees the handle.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  // Only transfer errors end here, and a partly received body is dropped; an HTTP answer such as
  // 404 still returns its body and status.
  if (code != CURLE_OK) return {std::nullopt, curl_easy_strerror(code), 0};
  return {std::move(body), "", status};
}

}  // namespace ios

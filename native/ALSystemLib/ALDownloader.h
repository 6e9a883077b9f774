#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ALSystemLib/ALSystem.h"
#include "ios/URLConnection.h"

// Downloads the body of an address into a file and tells its listener the progress, the end
// or the failure, every call on the main run loop. The running connection keeps the object
// alive until it finishes, fails or is cancelled. The HTTP status is not examined: a body sent
// with a length is the file, whatever the status. A listener set to null hears nothing.
class ALDownloader : public ios::URLConnection::Delegate, public std::enable_shared_from_this<ALDownloader> {
 public:
  static constexpr const char* kInvalidURL = "Invalid URL";

  // Starts at once. The listener must stay alive until its last callback; it is not owned.
  static std::shared_ptr<ALDownloader> initWithURL(const std::string& url, const std::string& savePath,
                                                   ALSystem::DownloadListener* delegate);

  void DidReceiveResponse(ios::URLConnection& connection, long statusCode) override;
  void DidReceiveData(ios::URLConnection& connection, std::string_view bytes) override;
  void DidFailWithError(ios::URLConnection& connection, const ios::URLError& error) override;
  // Writes the file through a temporary beside it, so the path holds the old or the whole new
  // file; a failed write is reported as a failure with the write error.
  void DidFinishLoading(ios::URLConnection& connection) override;

  // What a response told before its body: its status and the length its headers announce.
  struct Response {
    long statusCode = 0;
    long long expectedContentLength = -1;
  };

  const std::string& m_savePath() const { return m_savePath_; }
  void setM_savePath(std::string path) { m_savePath_ = std::move(path); }
  const std::string& responseData() const { return responseData_; }
  void setResponseData(std::string bytes) { responseData_ = std::move(bytes); }
  // None until a response has arrived.
  const std::optional<Response>& m_response() const { return m_response_; }
  void setM_response(std::optional<Response> response) { m_response_ = response; }
  // The running transfer; none before the start, after the end or when the address was refused.
  const std::shared_ptr<ios::URLConnection>& urlConnection() const { return urlConnection_; }
  void setUrlConnection(std::shared_ptr<ios::URLConnection> connection) { urlConnection_ = std::move(connection); }
  ALSystem::DownloadListener* delegate() const { return delegate_; }
  void setDelegate(ALSystem::DownloadListener* listener) { delegate_ = listener; }

 private:
  ALDownloader(std::string savePath, ALSystem::DownloadListener* delegate);

  std::string m_savePath_;
  std::shared_ptr<ios::URLConnection> urlConnection_;
  std::string responseData_;
  std::optional<Response> m_response_;
  ALSystem::DownloadListener* delegate_;
};

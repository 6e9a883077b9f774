#pragma once
#include <memory>
#include <string>

#include "ALSystemLib/ALSystem.h"
#include "ios/URLConnection.h"

// Downloads the body of an address into a file and tells its listener the progress, the end
// or the failure, every call on the main run loop. The running connection keeps the object
// alive until it finishes, fails or is cancelled. The HTTP status is not examined: a body sent
// with a length is the file, whatever the status.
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

  const std::string& m_savePath() const { return m_savePath_; }
  const std::string& responseData() const { return responseData_; }

 private:
  ALDownloader(std::string savePath, ALSystem::DownloadListener* delegate);

  std::string m_savePath_;
  std::shared_ptr<ios::URLConnection> urlConnection_;
  std::string responseData_;
  bool hasResponse_ = false;
  long long expectedLength_ = -1;
  ALSystem::DownloadListener* delegate_;
};

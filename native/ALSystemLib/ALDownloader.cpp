/*
 * Gathers the whole body in memory while the connection reports to it, and touches the disk only
 * once loading has finished. A transfer ends in one finished or failed call, provided a listener
 * is set. The connection reference is dropped before that call, so a listener that asks for it
 * finds none.
 */
#include "ALSystemLib/ALDownloader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "ios/RunLoop.h"

namespace {

// The atomic write: a temporary file in the target's folder, renamed over it. The error text
// when it fails, none when written.
std::optional<std::string> WriteAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".download";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return std::string(std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved at once, because fclose may overwrite errno and hide why the write fell short.
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) {
    const std::string text = std::strerror(written ? errno : writeError);
    std::remove(temporary.c_str());
    return text;
  }
  // Temporary and target share a folder, so the rename stays within one file system and replaces
  // the old file in one step.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string text = std::strerror(errno);
    std::remove(temporary.c_str());
    return text;
  }
  return std::nullopt;
}

}  // namespace

ALDownloader::ALDownloader(std::string savePath, ALSystem::DownloadListener* delegate)
    : m_savePath_(std::move(savePath)), delegate_(delegate) {}

std::shared_ptr<ALDownloader> ALDownloader::initWithURL(const std::string& url, const std::string& savePath,
                                                        ALSystem::DownloadListener* delegate) {
  std::shared_ptr<ALDownloader> self(new ALDownloader(savePath, delegate));
  self->urlConnection_ = ios::URLConnection::Start({url}, self);
  if (!self->urlConnection_) {
    // A refused address fails like any other transfer: later, on the run loop.
    ios::RunLoop::Main().Post([self] {
      // The listener is read when the task runs, so one replaced or cleared after initWithURL
      // returns is respected.
      if (self->delegate_) self->delegate_->onDownloadFailed("unsupported URL");
    });
  }
  return self;
}

void ALDownloader::DidReceiveResponse(ios::URLConnection& connection, long statusCode) {
  m_response_ = Response{statusCode, connection.expectedContentLength()};
  // Without an announced length there is nothing to measure progress against, so the transfer is
  // given up as failed.
  if (m_response_->expectedContentLength < 0) {
    // Cancelling can release the connection's hold on this object; the local reference keeps it
    // alive through the listener call.
    const auto keep = shared_from_this();
    connection.Cancel();
    urlConnection_.reset();
    if (delegate_) delegate_->onDownloadFailed(kInvalidURL);
  }
}

void ALDownloader::DidReceiveData(ios::URLConnection&, std::string_view bytes) {
  responseData_.append(bytes);
  if (m_response_ && delegate_) {
    // A fraction, not a percentage: 256 of 1024 bytes gives 0.25.
    delegate_->onDownloadProgress(static_cast<float>(responseData_.size()) /
                                  static_cast<float>(m_response_->expectedContentLength));
  }
}

void ALDownloader::DidFailWithError(ios::URLConnection&, const ios::URLError& error) {
  urlConnection_.reset();
  if (delegate_) delegate_->onDownloadFailed(error.description);
}

void ALDownloader::DidFinishLoading(ios::URLConnection&) {
  urlConnection_.reset();
  const auto error = WriteAtomically(m_savePath_, responseData_);
  // The file is written even when nobody listens.
  if (!delegate_) return;
  if (error) {
    delegate_->onDownloadFailed(*error);
    return;
  }
  delegate_->onDownloadFinished();
}

#include "engine/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

// The system's words for an errno value; unlike strerror, safe on any thread.
std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

bool File::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool File::Present(const std::string& path) {
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(path, ec).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

File::Content File::Read(const std::string& path) {
  // Not blocking: opening a FIFO would otherwise wait for a writer. The type is asked of the
  // opened file, so that nothing can be swapped in between the question and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {std::nullopt, "it cannot be opened (" + Reason(errno) + ")"};
  Content content;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    content.error = "it cannot be opened (" + Reason(errno) + ")";
  } else if (S_ISDIR(info.st_mode)) {
    content.error = "it is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    content.error = "it is not a regular file (a FIFO, a socket or a device)";
  } else {
    std::string text;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        text.append(buffer, static_cast<size_t>(got));
      } else if (got == 0) {
        content.text = std::move(text);
        break;
      } else if (errno != EINTR) {
        content.error = "reading it failed (" + Reason(errno) + ")";
        break;
      }
    }
  }
  ::close(fd);
  return content;
}

std::optional<std::string> File::ReadAllText(const std::string& path) { return Read(path).text; }

}  // namespace eng

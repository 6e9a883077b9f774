#include "OrvekResUpdate/OrvekFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace orvek {

int orvek_mkdir(const char* path) {
  if (!path || !*path) return -1;
  struct stat st {};
  if (stat(path, &st) == 0) return S_ISDIR(st.st_mode) ? 0 : -1;
  if (mkdir(path, 0777) == 0) return 0;
  // Another caller may have created it in between.
  return (errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

int orvek_mkpath(const char* path) {
  if (!path || !*path) return -1;
  std::string full(path);
  for (size_t pos = full.find('/', 1); pos != std::string::npos; pos = full.find('/', pos + 1)) {
    if (full[pos - 1] == '/') continue;
    std::string prefix = full.substr(0, pos);
    if (int r = orvek_mkdir(prefix.c_str()); r != 0) return r;
  }
  if (full.back() == '/') return 0;
  return orvek_mkdir(full.c_str());
}

int orvek_remove(const char* path) { return path ? std::remove(path) : -1; }

bool orvek_write_synced(const std::string& path, const std::string& content) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == content.size() && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

bool orvek_write_atomic(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmp";
  if (orvek_write_synced(tmp, content) && orvek_rename(tmp, path)) return true;
  unlink(tmp.c_str());
  return false;
}

bool orvek_rename(const std::string& from, const std::string& to) {
  faultPoint("rename", to);
  return rename(from.c_str(), to.c_str()) == 0;
}

namespace {
FaultHook& faultHook() {
  static FaultHook hook;
  return hook;
}
}  // namespace

void setFaultHookForTests(FaultHook hook) { faultHook() = std::move(hook); }

void faultPoint(const char* step, const std::string& path) {
  if (faultHook()) faultHook()(step, path);
}

}  // namespace orvek

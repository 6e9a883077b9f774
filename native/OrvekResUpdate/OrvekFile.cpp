#include "OrvekResUpdate/OrvekFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/SafeFile.h"

namespace orvek {

namespace {
// The game reads the installed files; nothing of them is secret.
constexpr mode_t kFileMode = 0644;
}  // namespace

int orvek_mkdir(const char* path) {
  if (!path || !*path) return -1;
  struct stat st {};
  if (stat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    errno = EEXIST;
    return -1;
  }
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

bool orvek_clear_for_file(const std::string& path) {
  std::error_code ec;
  auto status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return true;
  std::filesystem::remove_all(path, ec);
  return !ec;
}

bool orvek_write_synced(const std::string& path, const std::string& content) {
  return orvek_clear_for_file(path) && base::SafeFile::WriteSynced(path, content, kFileMode).Written();
}

bool orvek_write_atomic(const std::string& path, const std::string& content) {
  if (!orvek_clear_for_file(path) || !orvek_clear_for_file(path + std::string(base::SafeFile::kTemporarySuffix))) {
    return false;
  }
  // The same kill point as every other rename of an install.
  const auto beforeRename = [&path](const std::string&) {
    faultPoint("rename", path);
    return true;
  };
  return base::SafeFile::Replace(path, content, kFileMode, beforeRename).Written();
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

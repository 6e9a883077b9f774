#include "OrvekResUpdate/OrvekUnzip.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "OrvekResUpdate/OrvekFile.h"

namespace orvek {
namespace {

constexpr unsigned long kMaxNameLength = 259;
constexpr unsigned kBlockSize = 64 * 1024;
constexpr int kMadeOnUnix = 3;

bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool plainEntry(const unz_file_info& info) {
  if ((info.version >> 8) != kMadeOnUnix) return true;
  unsigned mode = static_cast<unsigned>(info.external_fa >> 16) & S_IFMT;
  return mode == 0 || mode == S_IFREG || mode == S_IFDIR;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Streams the current entry into path; false on any read, write or checksum failure.
bool extractCurrent(unzFile zip, const std::string& path, std::vector<char>& block,
                    const std::atomic<bool>* interrupt) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    std::printf("cann't open zip entry: %s\n", path.c_str());
    return false;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::printf("cann't open file: %s \n", path.c_str());
    unzCloseCurrentFile(zip);
    return false;
  }
  bool ok = true;
  for (;;) {
    if (interrupt && interrupt->load()) {
      ok = false;
      break;
    }
    int n = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size()));
    if (n == 0) break;
    if (n < 0 || !writeAll(fd, block.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ok = close(fd) == 0 && ok;
  // Closing the entry checks its CRC once it was read to the end.
  ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
  return ok;
}

}  // namespace

int createDirFromZip(const char* destFolder, const char* archivePath, const std::atomic<bool>* interrupt) {
  if (!destFolder || !archivePath) return -1;
  unzFile zip = unzOpen64(archivePath);
  if (!zip) {
    std::printf("cann't unzip file :%s\n", archivePath);
    return -1;
  }
  std::string dest(destFolder);
  if (!dest.empty() && dest.back() != '/') dest += '/';
  int result = orvek_mkpath(dest.c_str());
  std::vector<char> block(kBlockSize);
  int r = result == 0 ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE;
  for (; r == UNZ_OK; r = unzGoToNextFile(zip)) {
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameLength) {
      std::printf("refused zip entry: name too long or unreadable in %s\n", archivePath);
      result = -1;
      break;
    }
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo(zip, &info, name.data(), info.size_filename, nullptr, 0, nullptr, 0) != UNZ_OK) {
      result = -1;
      break;
    }
    bool folder = !name.empty() && name.back() == '/';
    std::string bare = folder ? name.substr(0, name.size() - 1) : name;
    if (!safeName(bare) || !plainEntry(info)) {
      std::printf("refused zip entry: %s\n", name.c_str());
      result = -1;
      break;
    }
    std::string target = dest + bare;
    size_t sep = bare.rfind('/');
    if (sep != std::string::npos && orvek_mkpath((dest + bare.substr(0, sep)).c_str()) != 0) {
      result = -1;
      break;
    }
    if (folder) {
      if (orvek_mkdir(target.c_str()) != 0) {
        result = -1;
        break;
      }
      continue;
    }
    if (!extractCurrent(zip, target, block, interrupt)) {
      result = -1;
      break;
    }
  }
  // A directory that breaks off before its end is a damaged archive, not a finished one.
  if (result == 0 && r != UNZ_OK && r != UNZ_END_OF_LIST_OF_FILE) result = -1;
  unzClose(zip);
  return result;
}

}  // namespace orvek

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

using Failure = UnzipReport::Failure;

constexpr unsigned long kMaxNameLength = 259;
constexpr unsigned kBlockSize = 64 * 1024;
constexpr int kMadeOnUnix = 3;

// The components of a relative path, in lower case; empty components are kept, so that a name
// holding one can be refused.
std::vector<std::string> lowerParts(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return parts;
}

bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  for (const std::string& part : lowerParts(name)) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

bool startsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
  if (prefix.size() > path.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (path[i] != prefix[i]) return false;
  }
  return true;
}

bool landsOn(const std::string& name, bool folder, const std::vector<std::vector<std::string>>& reserved) {
  const std::vector<std::string> parts = lowerParts(name);
  for (const auto& own : reserved) {
    if (startsWith(parts, own)) return true;
    if (!folder && startsWith(own, parts)) return true;
  }
  return false;
}

bool plainEntry(const unz_file_info64& info) {
  if ((info.version >> 8) != kMadeOnUnix) return true;
  unsigned mode = static_cast<unsigned>(info.external_fa >> 16) & S_IFMT;
  return mode == 0 || mode == S_IFREG || mode == S_IFDIR;
}

bool interrupted(const UnzipOptions& options) { return options.interrupt && options.interrupt->load(); }

// The system's error of a write that made no progress and gave no reason: the disk takes no more.
[[nodiscard]] bool writeAll(int fd, const char* data, size_t size, int& error) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Unpacker {
  unzFile zip;
  const UnzipOptions& options;
  UnzipReport& report;
  std::vector<char> block = std::vector<char>(kBlockSize);

  // Whether the current entry was read; name and info are filled.
  bool currentEntry(std::string& name, unz_file_info64& info) {
    char buffer[kMaxNameLength + 1] = {};
    if (unzGetCurrentFileInfo64(zip, &info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return fail(Failure::Archive, "", 0);
    }
    name = buffer;
    if (info.size_filename > kMaxNameLength) return fail(Failure::Refused, name, 0);
    return true;
  }

  bool fail(Failure failure, const std::string& entry, int error) {
    report.failure = failure;
    report.entry = entry;
    report.error = error;
    return false;
  }

  // Reads the whole directory, refusing the archive on the first entry it may not unpack.
  bool check() {
    std::vector<std::vector<std::string>> reserved;
    for (const std::string& path : options.reserved) reserved.push_back(lowerParts(path));
    unsigned long long total = 0;
    int r = unzGoToFirstFile(zip);
    for (; r == UNZ_OK; r = unzGoToNextFile(zip)) {
      std::string name;
      unz_file_info64 info{};
      if (!currentEntry(name, info)) return false;
      bool folder = !name.empty() && name.back() == '/';
      std::string bare = folder ? name.substr(0, name.size() - 1) : name;
      if (!safeName(bare) || !plainEntry(info)) return fail(Failure::Refused, name, 0);
      if (landsOn(bare, folder, reserved)) return fail(Failure::Reserved, name, 0);
      total += info.uncompressed_size;
    }
    // A directory that breaks off before its end is a damaged archive, not a finished one.
    if (r != UNZ_END_OF_LIST_OF_FILE) return fail(Failure::Archive, "", 0);
    report.unpackedBytes = total;
    return true;
  }

  // Streams the current entry into path.
  bool extractCurrent(const std::string& name, const std::string& path) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return fail(Failure::Entry, name, 0);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      int error = errno;
      unzCloseCurrentFile(zip);
      return fail(Failure::Write, name, error);
    }
    Failure failure = Failure::None;
    int error = 0;
    for (;;) {
      if (interrupted(options)) {
        failure = Failure::Interrupted;
        break;
      }
      int n = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size()));
      if (n == 0) break;
      if (n < 0) {
        failure = Failure::Entry;
        break;
      }
      if (!writeAll(fd, block.data(), static_cast<size_t>(n), error)) {
        failure = Failure::Write;
        break;
      }
    }
    // A failed close may be the first report of a refused write.
    if (close(fd) != 0 && failure == Failure::None) {
      failure = Failure::Write;
      error = errno;
    }
    // Closing the entry checks its CRC once it was read to the end.
    if (unzCloseCurrentFile(zip) != UNZ_OK && failure == Failure::None) failure = Failure::Entry;
    return failure == Failure::None || fail(failure, name, error);
  }

  bool unpack(const std::string& dest) {
    int r = unzGoToFirstFile(zip);
    for (; r == UNZ_OK; r = unzGoToNextFile(zip)) {
      if (interrupted(options)) return fail(Failure::Interrupted, "", 0);
      std::string name;
      unz_file_info64 info{};
      if (!currentEntry(name, info)) return false;
      bool folder = !name.empty() && name.back() == '/';
      std::string bare = folder ? name.substr(0, name.size() - 1) : name;
      std::string target = dest + bare;
      size_t sep = bare.rfind('/');
      if (sep != std::string::npos && orvek_mkpath((dest + bare.substr(0, sep)).c_str()) != 0) {
        return fail(Failure::Write, name, errno);
      }
      if (folder) {
        if (orvek_mkdir(target.c_str()) != 0) return fail(Failure::Write, name, errno);
        continue;
      }
      if (!extractCurrent(name, target)) return false;
    }
    return r == UNZ_END_OF_LIST_OF_FILE || fail(Failure::Archive, "", 0);
  }
};

}  // namespace

bool landsOnReserved(const std::string& path, bool folder, const std::vector<std::string>& reserved) {
  std::vector<std::vector<std::string>> own;
  for (const std::string& r : reserved) own.push_back(lowerParts(r));
  return landsOn(path, folder, own);
}

int createDirFromZip(const char* destFolder, const char* archivePath, const UnzipOptions& options,
                     UnzipReport* report) {
  UnzipReport local;
  UnzipReport& out = report ? *report : local;
  out = {};
  if (!destFolder || !archivePath) {
    out.failure = Failure::Archive;
    return -1;
  }
  unzFile zip = unzOpen64(archivePath);
  if (!zip) {
    std::printf("cann't unzip file :%s\n", archivePath);
    out.failure = Failure::Archive;
    return -1;
  }
  std::string dest(destFolder);
  if (!dest.empty() && dest.back() != '/') dest += '/';
  Unpacker unpacker{zip, options, out};
  bool ok = unpacker.check();
  if (!ok) {
    if (out.failure == Failure::Archive) {
      std::printf("cann't unzip file :%s\n", archivePath);
    } else {
      std::printf("refused zip entry: %s in %s\n", out.entry.c_str(), archivePath);
    }
  } else if (orvek_mkpath(dest.c_str()) != 0) {
    ok = unpacker.fail(Failure::Write, "", errno);
  } else {
    ok = unpacker.unpack(dest);
  }
  unzClose(zip);
  return ok ? 0 : -1;
}

}  // namespace orvek

#include "OrvekResUpdate/OrvekUnzip.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

uint64_t littleEndian(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kHeaderSignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kHeaderSize = 46;
constexpr size_t kMaxComment = 0xffff;

// Reads count bytes at offset; false when the file holds fewer.
bool readAt(FILE* file, uint64_t offset, unsigned char* out, size_t count) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, count, file) == count;
}

// Whether the archive's end record (its zip64 record where it has one) agrees with its directory:
// the headers the directory holds are as many as the end record counts and fill the directory's
// size exactly. The records are found as the zip reader finds them, so that both read the same
// directory. False with what disagreed in why.
bool directoryAgrees(const char* archivePath, std::string& why) {
  const auto disagrees = [&why](std::string text) {
    why = std::move(text);
    return false;
  };
  FILE* file = std::fopen(archivePath, "rb");
  if (!file) return disagrees("the archive cannot be read again");
  struct Closer {
    FILE* f;
    ~Closer() { static_cast<void>(std::fclose(f)); }
  } closer{file};
  if (fseeko(file, 0, SEEK_END) != 0) return disagrees("the archive's size is unknown");
  const uint64_t fileSize = static_cast<uint64_t>(ftello(file));
  const size_t tail = static_cast<size_t>(std::min<uint64_t>(fileSize, kEndSize + kMaxComment));
  std::vector<unsigned char> bytes(tail);
  if (tail < kEndSize || !readAt(file, fileSize - tail, bytes.data(), tail)) return disagrees("no end record");
  size_t at = tail - kEndSize + 1;
  do {
    --at;
  } while (at > 0 && littleEndian(&bytes[at], 4) != kEndSignature);
  if (littleEndian(&bytes[at], 4) != kEndSignature) return disagrees("no end record");
  const unsigned char* end = &bytes[at];
  uint64_t endPosition = fileSize - tail + at;
  uint64_t entries = littleEndian(end + 10, 2);
  uint64_t size = littleEndian(end + 12, 4);
  // The zip64 locator is looked for over the same tail, nearest the end first; one for a single
  // disk whose record is where it points makes that record the one read.
  for (size_t back = tail >= kZip64LocatorSize ? tail - kZip64LocatorSize + 1 : 0; back-- > 0;) {
    const unsigned char* locator = &bytes[back];
    if (littleEndian(locator, 4) != kZip64LocatorSignature) continue;
    unsigned char record[kZip64EndSize];
    const uint64_t recordPosition = littleEndian(locator + 8, 8);
    if (littleEndian(locator + 16, 4) == 1 && recordPosition < fileSize &&
        readAt(file, recordPosition, record, sizeof record) && littleEndian(record, 4) == kZip64EndSignature) {
      endPosition = recordPosition;
      entries = littleEndian(record + 32, 8);
      size = littleEndian(record + 40, 8);
    }
    break;
  }
  if (size > endPosition) return disagrees("its directory would start before the archive");
  // Walked header by header, so that memory does not grow with the directory.
  const uint64_t start = endPosition - size;
  uint64_t headers = 0;
  uint64_t position = 0;
  unsigned char header[kHeaderSize];
  while (position + kHeaderSize <= size && readAt(file, start + position, header, sizeof header) &&
         littleEndian(header, 4) == kHeaderSignature) {
    position +=
        kHeaderSize + littleEndian(header + 28, 2) + littleEndian(header + 30, 2) + littleEndian(header + 32, 2);
    ++headers;
  }
  if (headers != entries || position != size) {
    why = "its end record counts " + std::to_string(entries) + " entries in " + std::to_string(size) +
          " bytes, its directory holds " + std::to_string(headers) + " entries" +
          (position == size ? "" : " and ends elsewhere");
    return false;
  }
  return true;
}

struct Unpacker {
  unzFile zip;
  const char* archivePath;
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

  // Reads the whole directory, refusing the archive on the first entry it may not unpack, and
  // plans what the unpack makes.
  bool check() {
    std::vector<std::vector<std::string>> reserved;
    for (const std::string& path : options.reserved) reserved.push_back(lowerParts(path));
    UnzipPlan plan;
    std::vector<StagedEntry> files;
    std::unordered_set<std::string> folders;
    std::unordered_map<std::string, size_t> fileAt;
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
      // The folders it lies in, outermost first, and itself when it is one.
      for (size_t sep = bare.find('/'); sep != std::string::npos; sep = bare.find('/', sep + 1)) {
        std::string parent = bare.substr(0, sep);
        if (folders.insert(parent).second) plan.entries.push_back({parent, true, 0});
      }
      if (folder) {
        if (folders.insert(bare).second) plan.entries.push_back({bare, true, 0});
      } else if (auto [it, added] = fileAt.emplace(bare, files.size()); added) {
        files.push_back({bare, false, info.uncompressed_size});
      } else {
        files[it->second].size = info.uncompressed_size;
      }
    }
    // A directory that breaks off before its end is a damaged archive, not a finished one.
    if (r != UNZ_END_OF_LIST_OF_FILE) return fail(Failure::Archive, "", 0);
    for (const StagedEntry& file : files) {
      // A name that is a file and a folder at once cannot be unpacked whole.
      if (folders.count(file.path) != 0) return fail(Failure::Refused, file.path, 0);
    }
    // The reader stops where the end record's count says; entries beyond it would be lost.
    if (!directoryAgrees(archivePath, report.detail)) return fail(Failure::Directory, "", 0);
    plan.folders = plan.entries.size();
    plan.files = files.size();
    plan.bytes = total;
    for (StagedEntry& file : files) plan.entries.push_back(std::move(file));
    for (const StagedEntry& entry : plan.entries) plan.nameBytes += entry.path.size();
    report.unpackedBytes = total;
    report.plan = std::move(plan);
    return true;
  }

  // Streams the current entry into path.
  bool extractCurrent(const std::string& name, const std::string& path) {
    faultPoint("unpack", path);
    if (unzOpenCurrentFile(zip) != UNZ_OK) return fail(Failure::Entry, name, 0);
    int fd = orvek_create(path);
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
    const UnzipPlan& plan = report.plan;
    size_t made = 0;
    const auto madeOne = [&] {
      ++made;
      if (options.progress) options.progress(made);
    };
    // The plan lists every folder before what it holds: each is made in a folder that exists.
    for (size_t i = 0; i < plan.folders; ++i) {
      if (interrupted(options)) return fail(Failure::Interrupted, "", 0);
      if (orvek_mkdir((dest + plan.entries[i].path).c_str()) != 0) {
        return fail(Failure::Write, plan.entries[i].path + "/", errno);
      }
      madeOne();
    }
    int r = unzGoToFirstFile(zip);
    for (; r == UNZ_OK; r = unzGoToNextFile(zip)) {
      if (interrupted(options)) return fail(Failure::Interrupted, "", 0);
      std::string name;
      unz_file_info64 info{};
      if (!currentEntry(name, info)) return false;
      if (!name.empty() && name.back() == '/') continue;
      if (!extractCurrent(name, dest + name)) return false;
      madeOne();
    }
    return r == UNZ_END_OF_LIST_OF_FILE || fail(Failure::Archive, "", 0);
  }
};

}  // namespace

bool safeEntryName(const std::string& path) { return path.size() <= kMaxNameLength && safeName(path); }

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
  // Closed however the unpack ends, a kill the tests stand in for among the ways.
  const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(archivePath), &unzClose);
  if (!zip) {
    std::printf("cann't unzip file :%s\n", archivePath);
    out.failure = Failure::Archive;
    return -1;
  }
  std::string dest(destFolder);
  if (!dest.empty() && dest.back() != '/') dest += '/';
  Unpacker unpacker{zip.get(), archivePath, options, out};
  bool ok = unpacker.check();
  if (!ok) {
    if (out.failure == Failure::Archive || out.failure == Failure::Directory) {
      std::printf("cann't unzip file :%s\n", archivePath);
    } else {
      std::printf("refused zip entry: %s in %s\n", out.entry.c_str(), archivePath);
    }
  } else if (options.beforeWrite && !options.beforeWrite(out.plan)) {
    ok = unpacker.fail(Failure::Declined, "", 0);
  } else if (orvek_mkpath(dest.c_str()) != 0) {
    ok = unpacker.fail(Failure::Write, "", errno);
  } else {
    ok = unpacker.unpack(dest);
  }
  return ok ? 0 : -1;
}

}  // namespace orvek

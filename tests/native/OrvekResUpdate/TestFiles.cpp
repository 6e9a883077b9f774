#include "TestFiles.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "updater-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  _path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(_path, ec);
}

std::string Noise(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x & 0xff);
  }
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> ListTree(const std::string& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    paths.push_back(it->path().lexically_relative(root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

namespace {

void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

uint64_t GetLittleEndian(const std::string& in, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}

// minizip's writer ends an archive of more than 65535 entries with a count of 65535 and no zip64
// end records; zip and the other writers add them, so that a reader finds the whole count.
std::string WithZip64End(std::string zip, uint64_t entries) {
  constexpr size_t kEndRecord = 22;  // the end of central directory record, without a comment
  const size_t end = zip.size() - kEndRecord;
  const uint64_t directorySize = GetLittleEndian(zip, end + 12, 4);
  const uint64_t directoryOffset = GetLittleEndian(zip, end + 16, 4);
  std::string records;
  PutLittleEndian(records, 0x06064b50, 4);  // zip64 end of central directory record
  PutLittleEndian(records, 44, 8);          // its size after this field
  PutLittleEndian(records, 45, 2);          // made by
  PutLittleEndian(records, 45, 2);          // needed to extract
  PutLittleEndian(records, 0, 4);           // this disk
  PutLittleEndian(records, 0, 4);           // the directory's disk
  PutLittleEndian(records, entries, 8);     // entries on this disk
  PutLittleEndian(records, entries, 8);     // entries in all
  PutLittleEndian(records, directorySize, 8);
  PutLittleEndian(records, directoryOffset, 8);
  PutLittleEndian(records, 0x07064b50, 4);  // zip64 end of central directory locator
  PutLittleEndian(records, 0, 4);           // the record's disk
  PutLittleEndian(records, end, 8);         // the record's offset
  PutLittleEndian(records, 1, 4);           // disks
  zip.insert(end, records);
  return zip;
}

}  // namespace

std::string BuildZip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  std::string path = dir.path() + "/a.zip";
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("zipOpen failed");
  for (const auto& e : entries) {
    zip_fileinfo info{};
    uLong madeBy = 20;
    if (e.symlink) {
      info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
      madeBy = (3u << 8) | 20;
    }
    bool folder = !e.name.empty() && e.name.back() == '/';
    zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
                            folder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                            nullptr, 0, madeBy, 0, 0);
    if (!e.data.empty()) zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  constexpr size_t kClassicMaxEntries = 0xffff;
  return entries.size() >= kClassicMaxEntries ? WithZip64End(ReadFile(path), entries.size()) : ReadFile(path);
}

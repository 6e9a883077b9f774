#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The update server's files for one resource version, made from a folder: the archive of every
// file under it (paths relative to the folder) and the checksum file the updater reads first.
class UpdatePackage {
 public:
  // The archive is written with minizip in a temporary file and held in memory; nothing when
  // the folder cannot be read or holds no file, with the reason in error.
  [[nodiscard]] static std::optional<UpdatePackage> Build(const std::string& folder, std::string& error);

  const std::string& archive() const { return archive_; }
  const std::string& md5() const { return md5_; }
  // {"md5": archive MD5 in hex, "res_size": unpacked bytes, "zip_size": archive size in KiB}
  std::string ChecksumFile() const;

 private:
  std::string archive_;
  std::string md5_;
  uint64_t unpackedBytes_ = 0;
};

/*
 * Packs a folder into a zip archive held in memory, together with its MD5 and sizes. Build lists
 * and sorts the files, adds them to a temporary archive, closes it and only then reads it back for
 * the checksum; a step that fails sets error and returns nothing. ChecksumFile works from the
 * stored values alone.
 */
#include "UpdatePackage.h"

#include <json/json.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/Md5.h"

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Removes the temporary archive however the build ends.
struct TemporaryFile {
  fs::path path;
  ~TemporaryFile() {
    // The error_code form keeps the destructor from throwing, and a file that was never made is no
    // error.
    std::error_code ec;
    fs::remove(path, ec);
  }
};

}  // namespace

std::optional<UpdatePackage> UpdatePackage::Build(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  // A failed open or step of the iterator ends the loop through ec and is told apart from a normal
  // end here.
  if (ec) {
    error = "cannot read the update folder " + folder + ": " + ec.message();
    return std::nullopt;
  }
  if (files.empty()) {
    error = "the update folder " + folder + " holds no file";
    return std::nullopt;
  }
  // Directory iteration has no set order; sorting keeps the entries' order the same between
  // builds.
  std::sort(files.begin(), files.end());

  static std::atomic<int> serial{0};
  // The process id and the counter keep builds in one or several processes from sharing a file.
  TemporaryFile temporary{fs::temp_directory_path() / ("gameserver-update-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(serial++) + ".zip")};
  zipFile zip = zipOpen64(temporary.path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    error = "cannot write the archive " + temporary.path.string();
    return std::nullopt;
  }
  UpdatePackage package;
  bool ok = true;
  for (const fs::path& file : files) {
    std::string content;
    const std::string name = fs::relative(file, folder).generic_string();
    if (!ReadFile(file, content)) {
      error = "cannot read " + file.string();
      ok = false;
      break;
    }
    zip_fileinfo info{};
    ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, content.size() >= 0xffffffffu ? 1 : 0) == ZIP_OK &&
         zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
    if (!ok) {
      error = "cannot add " + name + " to the archive";
      break;
    }
    package.unpackedBytes_ += content.size();
  }
  // Closing writes the zip's directory, so it must come before the read. It also runs after a
  // failed entry, where the ok test keeps the first error.
  if (zipClose(zip, nullptr) != ZIP_OK && ok) {
    error = "cannot finish the archive";
    ok = false;
  }
  if (!ok) return std::nullopt;
  if (!ReadFile(temporary.path, package.archive_)) {
    error = "cannot read back the archive";
    return std::nullopt;
  }
  package.md5_ = base::Md5::Hex(base::Md5::Of(package.archive_));
  return package;
}

std::string UpdatePackage::ChecksumFile() const {
  Json::Value root(Json::objectValue);
  root["md5"] = md5_;
  root["res_size"] = static_cast<Json::UInt64>(unpackedBytes_);
  // An archive of 1536 bytes gives 1.5 here, while res_size stays in bytes.
  root["zip_size"] = static_cast<double>(archive_.size()) / 1024.0;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, root);
}

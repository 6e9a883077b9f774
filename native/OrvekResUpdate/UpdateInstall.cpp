// The install of one verified archive: unpack into staging, the record, the moves into place and
// putting them back, and taking up an install a kill cut short.
#include <fcntl.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_set>

#include "OrvekResUpdate/OrvekFile.h"
#include "OrvekResUpdate/OrvekUnzip.h"
#include "OrvekResUpdate/UpdateModule.h"
#include "base/SafeFile.h"

namespace fs = std::filesystem;

namespace orvek {
namespace {

const char* const kRecordName = "install.ru";
// Beside an entry's kept copy in the backup: the install made the folder at the entry's path.
const char* const kMadeMark = ".made";
// A folder entry's bytes for one name, generously.
constexpr unsigned long long kNameEntryBytes = 64;
// The version files, the record's temporary copy and the backup folder.
constexpr unsigned long long kOwnFilesBytes = 64 * 1024;
constexpr unsigned long long kOwnFilesInodes = 8;
// Fewer free inodes than this, and a write refused for room is taken as out of inodes.
constexpr unsigned long long kFewInodes = 64;
// A record lists every entry; its size follows the archive's, far below this.
constexpr long long kMaxRecordBytes = 256LL << 20;

// What stands at a path, the path itself (a link is a link).
enum class Stands { Nothing, Folder, File, Other };

Stands standing(const std::string& path, unsigned long long* size = nullptr) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return Stands::Nothing;
  if (S_ISDIR(st.st_mode)) return Stands::Folder;
  if (!S_ISREG(st.st_mode)) return Stands::Other;
  if (size) *size = static_cast<unsigned long long>(st.st_size);
  return Stands::File;
}

unsigned long long roundUp(unsigned long long bytes, unsigned long long block) {
  return (bytes + block - 1) / block * block;
}

unsigned long long kib(unsigned long long bytes) { return (bytes + 1023) / 1024; }

std::string recordText(const InstallRecord& record) {
  Json::Value root(Json::objectValue);
  root["url"] = record.url;
  root["v"] = record.version;
  root["zip"] = record.archive;
  Json::Value folders(Json::arrayValue);
  Json::Value files(Json::arrayValue);
  Json::Value sizes(Json::arrayValue);
  for (const StagedEntry& entry : record.entries) {
    if (entry.folder) {
      folders.append(entry.path);
    } else {
      files.append(entry.path);
      sizes.append(Json::UInt64(entry.size));
    }
  }
  root["folders"] = std::move(folders);
  root["files"] = std::move(files);
  root["sizes"] = std::move(sizes);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root) + "\n";
}

// Reads a record; false when it cannot be read, is not one, or names a path an unpack could not
// have made (a record is the updater's own, so only a damaged disk or a hand makes it so).
bool readRecord(const std::string& path, const std::vector<std::string>& reserved, InstallRecord& record) {
  unsigned long long size = 0;
  if (standing(path, &size) != Stands::File || size > static_cast<unsigned long long>(kMaxRecordBytes)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) return false;
  if (!root["v"].isString() || !root["url"].isString() || !UpdateModule::verify_version(root["v"].asString())) {
    return false;
  }
  record.version = root["v"].asString();
  record.url = root["url"].asString();
  record.archive = root["zip"].isString() ? root["zip"].asString() : "";
  const Json::Value& folders = root["folders"];
  const Json::Value& files = root["files"];
  const Json::Value& sizes = root["sizes"];
  record.listed = folders.isArray() && files.isArray() && sizes.isArray();
  if (!record.listed) return folders.isNull() && files.isNull() && sizes.isNull();
  if (files.size() != sizes.size()) return false;
  const auto add = [&](const Json::Value& name, bool folder, unsigned long long bytes) {
    if (!name.isString() || !safeEntryName(name.asString()) || landsOnReserved(name.asString(), folder, reserved)) {
      return false;
    }
    record.entries.push_back({name.asString(), folder, bytes});
    return true;
  };
  for (const Json::Value& folder : folders) {
    if (!add(folder, true, 0)) return false;
  }
  for (Json::ArrayIndex i = 0; i < files.size(); ++i) {
    if (!sizes[i].isUInt64() || !add(files[i], false, sizes[i].asUInt64())) return false;
  }
  return true;
}

// What an earlier updater's record left staged, which it did not list: every folder before what
// it holds; the updater's own paths are left out.
std::vector<StagedEntry> stagedTree(const std::string& staging, const std::vector<std::string>& reserved) {
  std::vector<StagedEntry> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string relative = it->path().lexically_relative(staging).generic_string();
    const fs::file_status status = it->symlink_status(ec);
    const bool folder = fs::is_directory(status);
    if (ec || (!folder && !fs::is_regular_file(status)) || landsOnReserved(relative, folder, reserved)) {
      if (folder) it.disable_recursion_pending();
      continue;
    }
    entries.push_back({relative, folder, folder ? 0 : static_cast<unsigned long long>(it->file_size(ec))});
  }
  return entries;
}

}  // namespace

void UpdateModule::reportInstall(size_t done) {
  _installDone = done;
  if (_callback && _installTotal > 0) {
    _callback->copyUpdate(static_cast<int>(_installTotal), static_cast<int>(std::min(done, _installTotal)));
  }
}

int UpdateModule::refusalOf(int error, int other) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
    Room room;
    const bool fewInodes = orvek_room(_update_res_path, room) && room.countsInodes && room.freeInodes < kFewInodes;
    return fewInodes ? kNoInodes : kNoSpace;
  }
  if (error == EACCES || error == EPERM || error == EROFS) return kFolderNotWritable;
  return other;
}

int UpdateModule::refusedWrite(int error, const std::string& what, const std::string& path, int other) {
  const int code = refusalOf(error, other);
  const char* reason = std::strerror(error);
  Room room;
  const bool asked = orvek_room(_update_res_path, room);
  switch (code) {
    case kNoInodes:
      _log.log("UPDATE_ERROR: %s %s: the file system of %s is out of inodes (%s, %llu inodes free).", what.c_str(),
               path.c_str(), _update_res_path.c_str(), reason, asked ? room.freeInodes : 0ULL);
      break;
    case kNoSpace:
      _log.log("UPDATE_ERROR: %s %s: the disk of %s is full (%s, %llu KiB free).", what.c_str(), path.c_str(),
               _update_res_path.c_str(), reason, asked ? room.freeBytes / 1024 : 0ULL);
      break;
    case kFolderNotWritable:
      _log.log("UPDATE_ERROR: %s %s: its folder cannot be written (%s).", what.c_str(), path.c_str(), reason);
      break;
    default: _log.log("UPDATE_ERROR: %s %s: %s.", what.c_str(), path.c_str(), reason); break;
  }
  return code;
}

int UpdateModule::unpackRoom(const UnzipPlan& plan, const std::string& version) {
  Room room;
  // A file system that cannot be asked tells at the first write it refuses.
  if (!orvek_room(_res_cache, room)) return 0;
  unsigned long long bytes =
      (plan.folders + 1) * room.blockSize + plan.entries.size() * kNameEntryBytes + 2 * plan.nameBytes + kOwnFilesBytes;
  for (const StagedEntry& entry : plan.entries) bytes += entry.folder ? 0 : roundUp(entry.size, room.blockSize);
  const unsigned long long inodes = plan.entries.size() + kOwnFilesInodes;
  if (room.countsInodes && room.freeInodes < inodes) {
    _log.log("UPDATE_ERROR: version %s needs %llu free inodes to unpack its %zu entries in %s, %llu are free.",
             version.c_str(), inodes, plan.entries.size(), _res_cache.c_str(), room.freeInodes);
    return kNoInodes;
  }
  if (room.freeBytes < bytes) {
    _log.log("UPDATE_ERROR: version %s needs %llu KiB to unpack its files in %s, %llu KiB are free.", version.c_str(),
             kib(bytes), _res_cache.c_str(), room.freeBytes / 1024);
    return kNoSpace;
  }
  return 0;
}

int UpdateModule::installArchive(const std::string& archive, const std::string& version) {
  const std::string recordPath = _res_cache + kRecordName;
  // One install at a time: a record still here was left by a kill and is taken up first, and one
  // that stays names a staging folder that must stay with it.
  if (standing(recordPath) != Stands::Nothing) recoverPendingInstall();
  if (standing(recordPath) != Stands::Nothing) {
    _log.log("UPDATE_ERROR: the install recorded in %s could not be put back; version %s is not installed over it.",
             recordPath.c_str(), version.c_str());
    return kUnpackFailed;
  }
  const std::string staging = stagingPath();
  if (!orvek_clear(staging) || !orvek_clear(backupPath())) {
    return refusedWrite(errno, "cannot clear the staging folder", staging, kUnpackFailed);
  }
  int declined = 0;
  UnzipOptions options{&_interrupt, ownPaths(), {}, {}};
  options.beforeWrite = [&](const UnzipPlan& plan) {
    declined = unpackRoom(plan, version);
    if (declined != 0) return false;
    _installTotal = 2 * plan.entries.size();
    reportInstall(0);
    return true;
  };
  options.progress = [this](size_t made) { reportInstall(made); };
  UnzipReport report;
  if (createDirFromZip(staging.c_str(), archive.c_str(), options, &report) != 0) {
    if (report.failure != UnzipReport::Failure::Declined) return unpackFailed(archive, version, report);
    return declined;
  }
  InstallRecord record{version, _cur.url, fs::path(archive).filename().string(), std::move(report.plan.entries), true};
  if (const std::string entry = notWhole(record); !entry.empty()) {
    _log.log("UPDATE_ERROR: the staged entry %s of version %s is not what %s holds; version %s not installed.",
             entry.c_str(), version.c_str(), archive.c_str(), version.c_str());
    if (!orvek_clear(staging)) _log.log("UPDATE_ERROR: cannot remove %s: %s.", staging.c_str(), std::strerror(errno));
    return kUnpackFailed;
  }
  if (!orvek_write_atomic(recordPath, recordText(record))) {
    const int error = errno;
    // A record renamed in before its folder's sync failed must not name the staging removed here.
    dropInstall();
    return refusedWrite(error, "cannot record the install of version " + version + " in", recordPath, kUnpackFailed);
  }
  return runInstall(record);
}

int UpdateModule::unpackFailed(const std::string& archive, const std::string& version, const UnzipReport& report) {
  using Failure = UnzipReport::Failure;
  const std::string staging = stagingPath();
  const char* entry = report.entry.c_str();
  if (report.failure == Failure::Interrupted) {
    // What was unpacked is not in place; the next start removes it, so that the stop returns now.
    _log.log("UPDATE_ERROR: unzip %s EXIT. INTERRUPT.", archive.c_str());
    return kInterrupted;
  }
  if (!orvek_clear(staging)) _log.log("UPDATE_ERROR: cannot remove %s: %s.", staging.c_str(), std::strerror(errno));
  const int error = report.error;
  switch (report.failure) {
    case Failure::Write: {
      const int code = refusalOf(error, kUnpackFailed);
      if (code != kUnpackFailed) setLastError(std::strerror(error));
      if (code == kNoSpace) {
        // The staged files are gone again: what is free now is what the player has to add to.
        _log.log(
            "UPDATE_ERROR: the disk refused to unpack %s of %s (%s): version %s needs %llu KiB for its files, "
            "%llu KiB are free.",
            entry, archive.c_str(), std::strerror(error), version.c_str(), kib(report.unpackedBytes),
            getSurplusSpace());
        return code;
      }
      if (code == kNoInodes) {
        _log.log("UPDATE_ERROR: the file system ran out of inodes unpacking %s of %s (%s): version %s has %zu entries.",
                 entry, archive.c_str(), std::strerror(error), version.c_str(), report.plan.entries.size());
        return code;
      }
      if (code == kFolderNotWritable) {
        _log.log("UPDATE_ERROR: unzip %s cannot write %s in %s (%s), version %s not installed.", archive.c_str(), entry,
                 staging.c_str(), std::strerror(error), version.c_str());
        return code;
      }
      _log.log("UPDATE_ERROR: unzip %s failed writing %s (%s), version %s not installed.", archive.c_str(), entry,
               std::strerror(error), version.c_str());
      break;
    }
    case Failure::Reserved:
      _log.log(
          "UPDATE_ERROR: unzip %s refused: its entry %s would land on the updater's own files in %s, version %s "
          "not installed.",
          archive.c_str(), entry, _update_res_path.c_str(), version.c_str());
      break;
    case Failure::Refused:
      _log.log(
          "UPDATE_ERROR: unzip %s refused: its entry %s is not a plain file or folder inside %s, version %s not "
          "installed.",
          archive.c_str(), entry, _update_res_path.c_str(), version.c_str());
      break;
    case Failure::Directory:
      _log.log("UPDATE_ERROR: unzip %s refused: %s; version %s not installed.", archive.c_str(), report.detail.c_str(),
               version.c_str());
      break;
    case Failure::Entry:
      _log.log("UPDATE_ERROR: unzip %s failed reading its entry %s, version %s not installed.", archive.c_str(), entry,
               version.c_str());
      break;
    case Failure::Archive:
    case Failure::Declined:
    case Failure::None:
    case Failure::Interrupted:
      _log.log("UPDATE_ERROR: unzip %s failed, version %s not installed.", archive.c_str(), version.c_str());
      break;
  }
  return kUnpackFailed;
}

std::string UpdateModule::notWhole(const InstallRecord& record) {
  const std::string staging = stagingPath() + "/";
  if (standing(stagingPath()) != Stands::Folder) return "(the staging folder)";
  for (const StagedEntry& entry : record.entries) {
    unsigned long long size = 0;
    const Stands staged = standing(staging + entry.path, &size);
    if (entry.folder) {
      if (staged != Stands::Folder) return entry.path + "/";
      continue;
    }
    if (staged == Stands::File && size == entry.size) continue;
    // Moved before a kill: in its place, whole.
    if (staged == Stands::Nothing && standing(_update_res_path + entry.path, &size) == Stands::File &&
        size == entry.size) {
      continue;
    }
    return entry.path;
  }
  return "";
}

int UpdateModule::movesRoom(const InstallRecord& record) {
  unsigned long long madeFolders = 0;
  unsigned long long names = 0;
  // The folders written to: where the entries' names are made, removed and renamed.
  std::vector<std::string> written = {_update_res_path, _res_cache};
  // The folders the moves make: what lies below one is new, whatever stands at its path now (a
  // link there is not looked through).
  std::unordered_set<std::string> made;
  for (const StagedEntry& entry : record.entries) {
    const std::string destination = _update_res_path + entry.path;
    const size_t slash = entry.path.rfind('/');
    const bool belowMade = slash != std::string::npos && made.count(entry.path.substr(0, slash)) != 0;
    const Stands stands = belowMade ? Stands::Nothing : standing(destination);
    if (entry.folder && stands == Stands::Folder) {
      written.push_back(destination);
    } else if (entry.folder) {
      // The folder, its mark and, for what stood there, its kept copy's name.
      made.insert(entry.path);
      ++madeFolders;
      names += stands == Stands::Nothing ? 2 : 3;
    } else {
      names += stands == Stands::Nothing ? 1 : 2;
      // A folder moved aside has its own entry for its parent rewritten.
      if (stands == Stands::Folder) written.push_back(destination);
    }
  }
  for (const std::string& folder : written) {
    if (!orvek_writable(folder)) {
      _log.log("UPDATE_ERROR: version %s cannot be installed: the folder %s cannot be written (%s).",
               record.version.c_str(), folder.c_str(), std::strerror(errno));
      return kFolderNotWritable;
    }
  }
  Room room;
  if (!orvek_room(_update_res_path, room)) return 0;
  const unsigned long long inodes = 2 * madeFolders + kOwnFilesInodes;
  const unsigned long long bytes = madeFolders * room.blockSize + names * kNameEntryBytes + kOwnFilesBytes;
  if (room.countsInodes && room.freeInodes < inodes) {
    _log.log("UPDATE_ERROR: version %s needs %llu free inodes to move its files into %s, %llu are free.",
             record.version.c_str(), inodes, _update_res_path.c_str(), room.freeInodes);
    return kNoInodes;
  }
  if (room.freeBytes < bytes) {
    _log.log("UPDATE_ERROR: version %s needs %llu KiB to move its files into %s, %llu KiB are free.",
             record.version.c_str(), kib(bytes), _update_res_path.c_str(), room.freeBytes / 1024);
    return kNoSpace;
  }
  return 0;
}

int UpdateModule::runInstall(const InstallRecord& record) {
  const std::string staging = stagingPath() + "/";
  const std::string backup = backupPath() + "/";
  const std::string fetched = _res_cache + kVersionFile;
  const std::string device = _update_res_path + kVersionFile;
  const std::string deviceTmp = device + std::string(base::SafeFile::kTemporarySuffix);
  const char* version = record.version.c_str();
  // Nothing is in place yet, or what a killed install moved is put back with its staging.
  const auto abandon = [&](int code) {
    unlink(deviceTmp.c_str());
    if (putBack(record)) {
      dropInstall();
      _log.log("UPDATE: what was moved of version %s is put back; the device keeps its version, the archive stays.",
               version);
    } else {
      _log.log("UPDATE_ERROR: what was moved of version %s could not all be put back; the next start tries again.",
               version);
    }
    return code;
  };
  if (int r = movesRoom(record); r != 0) return abandon(r);
  UpdateRU pending{record.version, record.url};
  if (!write_version_to_file(fetched, pending)) {
    _log.log("UPDATE: write version to cache file error, version:%s", version);
    // The copy below must not take what an earlier step left there for this version's record.
    if (!orvek_clear(fetched)) _log.log("UPDATE_ERROR: cannot remove %s: %s.", fetched.c_str(), std::strerror(errno));
  }
  // The version file is prepared before any file moves and renamed into place last.
  if (copyFile(fetched, deviceTmp) < 0) {
    const int error = errno;
    _log.log("UPDATE_ERROR: doUpdate() error. copy %s to %s error!", fetched.c_str(), device.c_str());
    return abandon(refusedWrite(error, "cannot prepare the version file", deviceTmp, kVersionNotWritten));
  }
  if (!orvek_clear_for_folder(backupPath())) {
    return abandon(refusedWrite(errno, "cannot make the backup folder", backupPath(), kUnpackFailed));
  }
  const size_t base = _installTotal / 2;
  for (size_t i = 0; i < record.entries.size(); ++i) {
    const StagedEntry& entry = record.entries[i];
    const std::string destination = _update_res_path + entry.path;
    const std::string kept = backup + std::to_string(i);
    // Whatever stands at the entry's path, and is not the folder it needs, is kept aside first.
    const auto keepAside = [&](Stands stands) {
      if (stands == Stands::Nothing) return true;
      if (standing(kept) != Stands::Nothing) {
        errno = EEXIST;
        return false;
      }
      return orvek_rename(destination, kept);
    };
    bool placed = true;
    if (entry.folder) {
      const Stands stands = standing(destination);
      if (stands != Stands::Folder) {
        placed = keepAside(stands);
        const std::string made = kept + kMadeMark;
        if (placed && standing(made) == Stands::Nothing) {
          const int fd = orvek_open_own(made, O_TRUNC);
          placed = fd >= 0 && close(fd) == 0;
        }
        if (placed) faultPoint("folder", destination);
        placed = placed && orvek_mkdir(destination.c_str()) == 0;
      }
    } else if (standing(staging + entry.path) != Stands::Nothing) {
      placed = keepAside(standing(destination)) && orvek_rename(staging + entry.path, destination);
    }
    if (!placed) {
      const int error = errno;
      const int code = refusedWrite(error, "cannot move into place the entry", destination, kUnpackFailed);
      _log.log("UPDATE_ERROR: the install of version %s stopped at entry %zu of %zu; what was moved is put back.",
               version, i + 1, record.entries.size());
      return abandon(code);
    }
    if (base > 0) reportInstall(base + i + 1);
  }
  // A folder left at the version file's path by an earlier updater goes: the record is the file.
  if (!orvek_clear_for_file(device) || !orvek_rename(deviceTmp, device)) {
    const int error = errno;
    _log.log("UPDATE_ERROR: doUpdate() error. copy %s to %s error!", fetched.c_str(), device.c_str());
    return abandon(refusedWrite(error, "cannot record version " + record.version + " in", device, kVersionNotWritten));
  }
  dropInstall();
  _log.log("UPDATE: version %s installed.", version);
  if (!record.archive.empty() && record.archive.find('/') == std::string::npos) {
    faultPoint("clean", _res_cache + record.archive);
    removeFile(_res_cache + record.archive);
  }
  return kUpdateDone;
}

bool UpdateModule::putBack(const InstallRecord& record) {
  const std::string staging = stagingPath() + "/";
  const std::string backup = backupPath() + "/";
  // A backup that is not a folder of the updater's own (a link put there) keeps nothing of the
  // game's.
  const bool backupOwn = standing(backupPath()) == Stands::Folder;
  bool whole = true;
  const auto failed = [&](const char* what, const std::string& path) {
    _log.log("UPDATE_ERROR: cannot put back %s %s: %s.", what, path.c_str(), std::strerror(errno));
    whole = false;
  };
  // The other way round: each folder is emptied of what was moved into it before it goes.
  for (size_t i = record.entries.size(); i-- > 0;) {
    const StagedEntry& entry = record.entries[i];
    const std::string destination = _update_res_path + entry.path;
    const std::string kept = backup + std::to_string(i);
    if (entry.folder) {
      const std::string made = kept + kMadeMark;
      if (backupOwn && standing(made) != Stands::Nothing) {
        if (standing(destination) == Stands::Folder && rmdir(destination.c_str()) != 0) {
          failed("the folder", destination);
          continue;
        }
        if (unlink(made.c_str()) != 0) failed("the mark", made);
      }
    } else if (standing(staging + entry.path) == Stands::Nothing && standing(destination) == Stands::File) {
      // Moved into place: back into staging, whose folders stay while the record names it.
      if (!orvek_rename(destination, staging + entry.path)) {
        failed("the file", destination);
        continue;
      }
    }
    if (backupOwn && standing(kept) != Stands::Nothing) {
      if (standing(destination) != Stands::Nothing || !orvek_rename(kept, destination))
        failed("the entry", destination);
    }
  }
  return whole;
}

void UpdateModule::dropInstall() {
  const std::string recordPath = _res_cache + kRecordName;
  // The record goes first: staging never goes while a record names it.
  if (!orvek_clear(recordPath)) {
    _log.log("UPDATE_ERROR: cannot remove the install record %s: %s; its staging stays.", recordPath.c_str(),
             std::strerror(errno));
    return;
  }
  for (const std::string& path :
       {recordPath + std::string(base::SafeFile::kTemporarySuffix), stagingPath(), backupPath()}) {
    if (!orvek_clear(path)) _log.log("UPDATE_ERROR: cannot remove %s: %s.", path.c_str(), std::strerror(errno));
  }
}

void UpdateModule::recoverPendingInstall() {
  const std::string recordPath = _res_cache + kRecordName;
  const Stands stands = standing(recordPath);
  if (stands == Stands::Nothing) {
    // Unpacked, or kept aside, by an install that was killed or stopped before it recorded itself:
    // nothing of it is in place.
    for (const std::string& path :
         {stagingPath(), backupPath(), recordPath + std::string(base::SafeFile::kTemporarySuffix)}) {
      if (!orvek_clear(path)) _log.log("UPDATE_ERROR: cannot remove %s: %s.", path.c_str(), std::strerror(errno));
    }
    removeInstalledArchives();
    return;
  }
  InstallRecord record;
  if (!readRecord(recordPath, ownPaths(), record)) {
    // Written whole or not at all, so only a damaged disk or a hand makes it so; nothing says
    // which version the staged files are, and the device's record stays as it is.
    _log.log("UPDATE_ERROR: install record %s unreadable; the files staged with it are dropped.", recordPath.c_str());
    dropInstall();
    removeInstalledArchives();
    return;
  }
  if (!record.listed) record.entries = stagedTree(stagingPath(), ownPaths());
  UpdateRU device;
  if (getUpdateRU(_update_res_path + kVersionFile, device) > 0 && device.version == record.version) {
    // Recorded before a kill: only the clean-up was left.
    _log.log("UPDATE: version %s was installed; its staged files are removed.", record.version.c_str());
    dropInstall();
    if (!record.archive.empty() && record.archive.find('/') == std::string::npos) {
      removeFile(_res_cache + record.archive);
    }
    doClear();
    removeInstalledArchives();
    return;
  }
  _log.log("UPDATE: taking up the install of version %s that was cut short in %s.", record.version.c_str(),
           _update_res_path.c_str());
  if (const std::string entry = notWhole(record); !entry.empty()) {
    _log.log(
        "UPDATE_ERROR: the staged files of version %s are not whole (%s); what was moved is put back and the install "
        "dropped, its archive kept.",
        record.version.c_str(), entry.c_str());
    if (putBack(record)) dropInstall();
  } else if (int r = runInstall(record); r == kUpdateDone) {
    doClear();
  } else {
    _log.log("UPDATE_ERROR: the install of version %s in %s was not completed, code %d.", record.version.c_str(),
             _update_res_path.c_str(), r);
  }
  removeInstalledArchives();
}

}  // namespace orvek

/*
 * Brings a device's resource files up to the server's version over HTTP, one numbered version at a
 * time. isNeedUpdate has to run first: it compares the server's version file with the device's and
 * leaves the url, the resource number and the step count in members that downUpdateForZip then
 * works through. Each step fetches a checksum file, completes the archive in the cache folder,
 * checks its MD5 and passes it to installArchive. _lock guards _state and _last_error, so a second
 * check or update is refused while one runs. The worker and the HTTP object watch _interrupt to
 * stop early.
 */
#include "OrvekResUpdate/UpdateModule.h"

#include <fcntl.h>
#include <json/json.h>
#include <pthread.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "ALSystemLib/ALSystem.h"
#include "OrvekResUpdate/MD5.h"
#include "OrvekResUpdate/OrvekFile.h"
#include "OrvekResUpdate/OrvekUnzip.h"
#include "base/SafeFile.h"

namespace fs = std::filesystem;

namespace orvek {
namespace {

constexpr unsigned kArchiveBlock = 10240;
constexpr size_t kCopyBlock = 10240;
// HTTP status for a range that starts at or past the end of the file; downFileForBreak gets it
// when the cached archive is already as long as the server's.
constexpr int kRangeNotSatisfiable = 416;
const char* const kChecksumFile = "md5.ru";
// Ends in a slash because file names are appended to the cache path as they are.
const char* const kCacheFolder = "cache/";
// What the updater's own small files (version and checksum files) need free at least.
constexpr unsigned long long kOwnFilesMinBytes = 64 * 1024;
// Counted apart from the bytes, since a file system can run out of inodes while it still has free
// blocks.
constexpr unsigned long long kOwnFilesMinInodes = 8;

using Guard = std::lock_guard<OrvekMutex>;

// Paths in this module are joined by plain concatenation, so a directory has to end in a
// separator. An empty path becomes "/".
std::string withSlash(std::string path) {
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path;
}

// getline yields no empty part after a final dot: "1.2." gives two parts, while "1..2" gives three
// with an empty one in the middle.
std::vector<std::string> splitDots(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

// A decimal number at the start of text; false when there is none.
bool leadingNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character that is no digit, so "12x" gives 12; verify_version is the
  // strict check. On failure value stays untouched, which lets split_version keep its -1.
  if (end == text.c_str() || v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

// The letter that ends the server's version decides how pressing the update is: a for can, l for
// should, n for must. With another letter, or '\0' from a version that did not parse, the version
// is refused.
int letterResult(char letter, int a, int l, int n) {
  switch (letter) {
    case 'a': return a;
    case 'l': return l;
    case 'n': return n;
    default: return kDeviceVersionRefused;
  }
}

// Gives -1 for a missing or unreadable file, so callers can tell it from an empty one, which gives
// 0.
long long fileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<long long>(size);
}

// The path relative to folder when it lies below it ("cache", "tables/update.ru"); empty when it
// does not.
std::string pathBelow(const std::string& path, const std::string& folder) {
  fs::path p = fs::path(path).lexically_normal();
  fs::path f = fs::path(folder).lexically_normal();
  // A normalized path with a trailing slash has an empty last element; dropping it lets
  // "/d/cache/" relative to "/d/" come out as "cache".
  if (!p.has_filename()) p = p.parent_path();
  if (!f.has_filename()) f = f.parent_path();
  fs::path relative = p.lexically_relative(f);
  // "." means the folder itself and a leading ".." means a path outside it; an empty result means
  // that no relative path exists, as between an absolute and a relative one.
  if (relative.empty() || relative == "." || *relative.begin() == "..") return "";
  return relative.generic_string();
}

// The resource numbers (C, D) of a resource document name "C.D.x"; false when it has none.
bool docNumbers(const std::string& doc, int& c, int& d) {
  // "3.4.a" gives 3 and 4; "3.4" has no third part and is refused.
  std::vector<std::string> parts = splitDots(doc);
  return parts.size() >= 3 && leadingNumber(parts[0], c) && leadingNumber(parts[1], d);
}

}  // namespace

bool read_json(Json::Value& value, const std::string& path) {
  // The version and checksum files are a few dozen bytes; a huge one is not one of them.
  constexpr long long kMaxJsonBytes = 1 << 20;
  long long size = fileSize(path);
  // fileSize's -1 for a missing file ends here too, before the stream is opened.
  if (size < 0 || size > kMaxJsonBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

// Returns 1 on success, -1 when the file cannot be read or is not JSON, and -2 when it is JSON of
// another shape. The record is filled only on success.
int read_update_ru(const std::string& path, UpdateRU& record) {
  Json::Value root;
  if (!read_json(root, path)) return -1;
  // isObject has to be tested first, because jsoncpp's operator[] with a key may be used only on
  // an object or a null value.
  if (!root.isObject() || !root["v"].isString() || !root["url"].isString()) return -2;
  record.version = root["v"].asString();
  record.url = root["url"].asString();
  return 1;
}

void* updateThread(void*) {
  // The worker ends at its own interrupt checks, never where a cancel would catch it: holding a
  // lock, or halfway through an install.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  // Does in the background what doUpdate does in the foreground: runs the download loop and passes
  // its result to finish.
  if (UpdateModule* engine = UpdateModule::getInstancePtr()) engine->finish(engine->downUpdateForZip());
  return nullptr;
}

UpdateModule::UpdateModule() {
  _http.setCharset("utf-8");
  // The HTTP object gets the flag's address, not its value, so setting _interrupt later also ends
  // a wait inside a request.
  _http.setInterruptFlag(&_interrupt);
  std::string documents;
  if (ALSystem::m_spALSystem) {
    documents = withSlash(ALSystem::m_spALSystem->getAppDocumentDirectory());
    _game_res_path = withSlash(ALSystem::m_spALSystem->getAppBundleDirectory());
  }
  _log.setDirectory(documents);
  _update_res_path = documents;
  _res_cache = documents + kCacheFolder;
  // Without a document directory the cache path would be just "cache/", relative to the working
  // directory, so nothing is created here and setDocDirectory does this work later. The folders
  // have to be there before a pending install is recovered.
  if (!documents.empty()) {
    prepareFolders();
    recoverPendingInstall();
  }
}

void UpdateModule::prepareFolders() {
  orvek_mkpath(_update_res_path.c_str());
  // Every file the updater keeps is in the cache folder; whatever else stands at its path goes.
  if (!orvek_clear_for_folder(_res_cache)) {
    _log.log("UPDATE_ERROR: cannot make the cache folder %s: %s.", _res_cache.c_str(), std::strerror(errno));
  }
}

// Translates the codes of refusedWrite, which the download also uses, into the work folder codes
// that isNeedUpdate returns.
int UpdateModule::checkRefusal(int refused) {
  switch (refused) {
    case kNoSpace: return kWorkFolderNoSpace;
    case kNoInodes: return kWorkFolderNoInodes;
    default: return kWorkFolderNotWritable;
  }
}

// Returns 0 when the updater can keep its files, otherwise a kWorkFolder code. The order goes from
// folders that cannot be written to a file system that is merely full, so the caller gets the more
// basic cause.
int UpdateModule::checkWorkFolder() {
  // What the check and the download write: the fetched version file, the checksum file, the
  // archive, the installed files.
  const auto notWritable = [this](const std::string& folder, int error) {
    _log.log("UPDATE_ERROR: the work folder %s cannot be written (%s); nothing can be updated.", folder.c_str(),
             std::strerror(error));
    return kWorkFolderNotWritable;
  };
  if (!orvek_writable(_update_res_path)) return notWritable(_update_res_path, errno);
  if (!orvek_clear_for_folder(_res_cache)) {
    // Saved at once, because the calls that follow may change errno before it is logged.
    const int error = errno;
    if (refusalOf(error, kFolderNotWritable) == kFolderNotWritable) return notWritable(_res_cache, error);
    return checkRefusal(refusedWrite(error, "cannot make the cache folder", _res_cache, kFolderNotWritable));
  }
  if (!orvek_writable(_res_cache)) return notWritable(_res_cache, errno);
  Room room;
  // When the free room cannot be determined the folder is accepted: the write checks above have
  // passed, and a full disk still shows up when a file is written.
  if (!orvek_room(_update_res_path, room)) return 0;
  // Some file systems keep no inode count; their free figure says nothing and must not refuse the
  // update.
  if (room.countsInodes && room.freeInodes < kOwnFilesMinInodes) {
    _log.log("UPDATE_ERROR: the file system of %s has %llu free inodes, the updater's own files need %llu.",
             _update_res_path.c_str(), room.freeInodes, kOwnFilesMinInodes);
    return kWorkFolderNoInodes;
  }
  if (room.freeBytes < kOwnFilesMinBytes) {
    _log.log("UPDATE_ERROR: the disk of %s has %llu KiB free, the updater's own files need %llu KiB.",
             _update_res_path.c_str(), room.freeBytes / 1024, kOwnFilesMinBytes / 1024);
    return kWorkFolderNoSpace;
  }
  return 0;
}

// Lists the updater's own files and folders relative to _update_res_path: the version file, its
// temporary name, the cache folder and the log. Paths outside that folder are left out.
std::vector<std::string> UpdateModule::ownPaths() const {
  std::vector<std::string> own = {kVersionFile,
                                  std::string(kVersionFile) + std::string(base::SafeFile::kTemporarySuffix)};
  for (const std::string& path : {_res_cache, _game_res_path + kVersionFile, _log.path()}) {
    std::string relative = pathBelow(path, _update_res_path);
    // When _game_res_path and _update_res_path are the same folder, the version file comes up a
    // second time and is skipped here.
    if (!relative.empty() && std::find(own.begin(), own.end(), relative) == own.end()) own.push_back(relative);
  }
  return own;
}

// The order matters: the flag lets the worker leave its waits, then the thread is stopped, and the
// callback is deleted last because the worker calls it.
UpdateModule::~UpdateModule() {
  _interrupt = true;
  _thread.stop();
  delete _callback;
}

void UpdateModule::setLastError(const std::string& text) {
  Guard g(_lock);
  _last_error = text;
}

std::string UpdateModule::getLastError() {
  Guard g(_lock);
  return _last_error;
}

bool UpdateModule::isBusy() {
  Guard g(_lock);
  return _state == kChecking || _state == kUpdating;
}

void UpdateModule::setAppDirectory(const char* dir) {
  if (!dir) return;
  // The worker reads the paths without taking _lock, so they must not change while a check or an
  // update runs.
  if (isBusy()) {
    _log.log("UPDATE_ERROR: setAppDirectory(%s) refused while an update runs; set it before the first tick.", dir);
    return;
  }
  _game_res_path = withSlash(dir);
  orvek_mkpath(_game_res_path.c_str());
}

void UpdateModule::setDocDirectory(const char* dir) {
  if (!dir) return;
  if (isBusy()) {
    _log.log("UPDATE_ERROR: setDocDirectory(%s) refused while an update runs; set it before the first tick.", dir);
    return;
  }
  std::string d = dir;
  if (d.empty() || d.back() != '/') d += '/';
  _update_res_path = d;
  _res_cache = d + kCacheFolder;
  _doc_dir = d;
  // The new folder may hold an install left unfinished by an earlier run, so recovery runs again
  // for it, after its cache folder is in place.
  prepareFolders();
  recoverPendingInstall();
}

// The module deletes the callback in its destructor, so it has to be allocated with new and must
// not be deleted by the caller.
void UpdateModule::setProgressCallBack(ProgressCallBack* callback) { _callback = callback; }

void UpdateModule::setUpdateServerRequest(const char* url) {
  if (!url) return;
  _update_req = url;
  // isNeedUpdate appends _app_path and the version file's name directly to this text.
  if (_update_req.empty() || _update_req.back() != '/') _update_req += '/';
}

// Becomes true after a failed or interrupted update as well as a successful one; the result itself
// goes to the callback. The next check or update resets it.
bool UpdateModule::isFinish() {
  Guard g(_lock);
  return _state == kFinished;
}

// The pointer leads into _doc_dir and is valid only until setDocDirectory changes that string.
const char* UpdateModule::getDocDirectory() { return _doc_dir.c_str(); }

void UpdateModule::setResFormat(std::string format) { _res_format = std::move(format); }

int UpdateModule::setAppPath(const char* root) {
  if (!root) return -1;
  _app_path = withSlash(root);
  return 0;
}

// --- versions ---------------------------------------------------------------------------

void UpdateModule::split_version(const std::string& version, int& a, int& b, int& c, int& d, char& letter) {
  // Parsing stops at the first part without a number and leaves the rest at these defaults:
  // "1.2.x" gives 1, 2, -1, -1 and no letter.
  a = b = c = d = -1;
  letter = '\0';
  std::vector<std::string> parts = splitDots(version);
  int* numbers[4] = {&a, &b, &c, &d};
  for (size_t i = 0; i < 4 && i < parts.size(); ++i) {
    if (!leadingNumber(parts[i], *numbers[i])) return;
  }
  if (parts.size() > 4 && !parts[4].empty()) letter = parts[4][0];
}

// Accepts four decimal numbers and a suffix that begins with a letter, such as 1.2.3.4.a. The
// strictness matters because parts of the version become folder and file names.
bool UpdateModule::verify_version(const std::string& version) {
  std::vector<std::string> parts = splitDots(version);
  // splitDots drops an empty part after the last dot, so "1.2.3.4.a." also has five parts; only
  // the look at the last character refuses it. The same look guarantees that the suffix read below
  // is not empty.
  if (parts.size() != 5 || version.back() == '.') return false;
  for (size_t i = 0; i < 4; ++i) {
    const std::string& number = parts[i];
    // Nine digits, at most 999999999, fit an int, so leadingNumber cannot fail on them for their
    // size.
    if (number.empty() || number.size() > 9) return false;
    if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  }
  const std::string& suffix = parts[4];
  if (!std::isalpha(static_cast<unsigned char>(suffix[0]))) return false;
  // Slashes would add folders to the request and to the cache path; spaces and control characters
  // are refused too.
  return std::all_of(suffix.begin(), suffix.end(),
                     [](unsigned char c) { return c > 0x20 && c < 0x7f && c != '/' && c != '\\'; });
}

// Compares only A and B. Server 1.3.0.0.n against device 1.2.9.9.a gives kNewerAppMust; a server
// older than the device is refused, and equal A and B leave the decision to the resource numbers.
int UpdateModule::cmpAppVersion(const std::string& server, const std::string& device) {
  if (server == device) return kNothingToUpdate;
  int sa, sb, sc, sd, da, db, dc, dd;
  char sl, dl;
  split_version(server, sa, sb, sc, sd, sl);
  split_version(device, da, db, dc, dd, dl);
  if (sa != da) return sa > da ? letterResult(sl, kNewerAppCan, kNewerAppShould, kNewerAppMust) : kDeviceVersionRefused;
  if (sb != db) return sb > db ? letterResult(sl, kNewerAppCan, kNewerAppShould, kNewerAppMust) : kDeviceVersionRefused;
  return kNothingToUpdate;
}

// Compares only C, then D, as numbers: 3.10 is newer than 3.9. The letter is always the server's,
// and the device's letter plays no part.
int UpdateModule::cmpVersion(const std::string& server, const std::string& device) {
  if (server == device) return kNothingToUpdate;
  int sa, sb, sc, sd, da, db, dc, dd;
  char sl, dl;
  split_version(server, sa, sb, sc, sd, sl);
  split_version(device, da, db, dc, dd, dl);
  if (sc != dc) {
    return sc > dc ? letterResult(sl, kNewerResourcesCan, kNewerResourcesShould, kNewerResourcesMust)
                   : kDeviceVersionRefused;
  }
  if (sd != dd) {
    return sd > dd ? letterResult(sl, kNewerResourcesCan, kNewerResourcesShould, kNewerResourcesMust)
                   : kDeviceVersionRefused;
  }
  return kNothingToUpdate;
}

int UpdateModule::cmpResourceDocServer(const std::string& server, const std::string& device) {
  int r = cmpVersion(server, device);
  return (newerResources(r) || r < 0) ? r : kNothingToUpdate;
}

int UpdateModule::cmp_v(const std::string& x, const std::string& y) {
  int xa, xb, xc, xd, ya, yb, yc, yd;
  char xl, yl;
  split_version(x, xa, xb, xc, xd, xl);
  split_version(y, ya, yb, yc, yd, yl);
  if (xc != yc) return xc > yc ? 1 : -1;
  if (xd != yd) return xd > yd ? 1 : -1;
  return 0;
}

// Drops A and B: "1.2.3.4.a" becomes "3.4.a". The result is empty when there are fewer than two
// dots.
std::string UpdateModule::trunc_version(const std::string& version) {
  size_t first = version.find('.');
  if (first == std::string::npos) return "";
  size_t second = version.find('.', first + 1);
  return second == std::string::npos ? "" : version.substr(second + 1);
}

// Keeps the final dot, "1.2.3.4.a" becoming "1.2.", so a resource number can be appended directly.
std::string UpdateModule::get_app_version(const std::string& version) {
  std::vector<std::string> parts = splitDots(version);
  std::string app;
  for (size_t i = 0; i < 2 && i < parts.size(); ++i) app += parts[i] + ".";
  return app;
}

// Moves a resource number to the next version in place and keeps its letter: "3.4.a" becomes
// "3.5.a" and "3.99.a" becomes "4.0.a". On a negative result doc is unchanged.
int UpdateModule::self_add(std::string& doc) {
  if (doc.empty()) return -1;
  std::vector<std::string> parts = splitDots(doc);
  int c = 0, d = 0;
  if (parts.size() < 2 || !leadingNumber(parts[0], c) || !leadingNumber(parts[1], d)) return -3;
  if (c >= 100 && d >= 100) return -2;
  if (d == 99) {
    c += 1;
    d = 0;
  } else {
    d += 1;
  }
  doc = std::to_string(c) + "." + std::to_string(d) + "." + (parts.size() > 2 ? parts[2] : "");
  return 0;
}

// Counts the self_add steps from the device's version to the server's. Versions it cannot parse
// leave the count as it was, which is the 0 set by isNeedUpdate.
void UpdateModule::makeWaitDownVersionList() {
  std::vector<std::string> device = splitDots(_last.version);
  std::vector<std::string> server = splitDots(_cur.version);
  int dc = 0, dd = 0, sc = 0, sd = 0;
  if (_last.version.empty() || _cur.version.empty() || device.size() < 4 || server.size() < 4 ||
      !leadingNumber(device[2], dc) || !leadingNumber(device[3], dd) || !leadingNumber(server[2], sc) ||
      !leadingNumber(server[3], sd)) {
    _log.log("UPDATE ERROR: make wait down versionlist error\n");
    return;
  }
  if (sc < dc) {
    _wait_down_count = -1;
  } else if (sc > 99 || sd > 99) {
    _wait_down_count = -2;
  } else {
    // D runs from 0 to 99, so C and D form one number. From device 1.2.3.98.a to server 1.2.4.1.a
    // that is 401 - 398 = 3 steps: 3.99, 4.0 and 4.1.
    _wait_down_count = (100 * sc + sd) - (100 * dc + dd);
  }
}

// --- files ------------------------------------------------------------------------------

int UpdateModule::getUpdateRU(const std::string& path, UpdateRU& record) {
  int r = read_update_ru(path, record);
  if (r == -2) _log.log("UPDATE_ERROR: getUpdateRU() json format error, filename is %s.", path.c_str());
  return r;
}

// Loads what the current step's download relies on: the expected MD5 and the two sizes. On failure
// the values of the previous file stay, so callers have to stop on a negative result.
int UpdateModule::getVersion(const std::string& path) {
  Json::Value root;
  if (!read_json(root, path)) return kChecksumNotJson;
  if (!root.isObject() || !root["md5"].isString() || !root["res_size"].isNumeric()) return kChecksumWrongTypes;
  // Hex digits compare without regard to case: a server may write them in capitals.
  _md5 = root["md5"].asString();
  std::transform(_md5.begin(), _md5.end(), _md5.begin(), [](unsigned char c) { return std::tolower(c); });
  _res_size = root["res_size"].asFloat();
  // The archive's size is optional; 0 tells downFileForBreak that it is unknown.
  _zip_size = root["zip_size"].isNumeric() ? root["zip_size"].asFloat() : 0.0f;
  return 0;
}

// Writes the two keys that read_update_ru requires. With an empty indentation jsoncpp puts the
// object on one line.
bool UpdateModule::write_version_to_file(const std::string& path, const UpdateRU& record) {
  Json::Value root(Json::objectValue);
  root["url"] = record.url;
  root["v"] = record.version;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return orvek_write_atomic(path, Json::writeString(builder, root) + "\n");
}

// Reads the whole source into memory before it touches the target, so a failed read leaves the
// target as it was.
int UpdateModule::copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return -1;
  std::string content;
  std::vector<char> block(kCopyBlock);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read is usually short and sets the fail bit, yet its bytes count: 25000 bytes
    // arrive as 10240, 10240 and 4520.
    content.append(block.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end sets eof and fail but not bad, so only a real read error stops the copy.
  if (in.bad()) return -1;
  return orvek_write_synced(to, content) ? 0 : -1;
}

void UpdateModule::removeFile(const std::string& path) {
  if (orvek_clear(path)) return;
  _log.log("UPDATE_ERROR: cannot remove %s: %s.", path.c_str(), std::strerror(errno));
}

void UpdateModule::doClear() {
  removeFile(_res_cache + kChecksumFile);
  removeFile(_res_cache + kVersionFile);
}

std::string UpdateModule::getCacheFileMD5(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  MD5 md5;
  md5.update(in);
  return md5.toString();
}

// Free space in KiB. It is 0 when it cannot be determined, which downUpdateForZip treats as too
// little.
unsigned long long UpdateModule::getSurplusSpace() {
  Room room;
  return orvek_room(_update_res_path, room) ? room.freeBytes / 1024ULL : 0ULL;
}

// --- network ----------------------------------------------------------------------------

int UpdateModule::downFile(const std::string& url, const std::string& request, const std::string& path) {
  // A folder, a link or a FIFO at the updater's own file is not written through and blocks no
  // download for good.
  if (!orvek_clear_for_file(path)) _log.log("UPDATE_ERROR: cannot clear %s: %s.", path.c_str(), std::strerror(errno));
  // Returns a negative code when the request fails, otherwise doRecvFile's result; callers take 0
  // as a failure as well.
  _http.setURL(url.c_str());
  _http.setRequest(request.c_str());
  int r = _http.doGet(nullptr, 0, _timeout, 0, 0);
  if (r < 0) return r;
  return _http.doRecvFile(path.c_str(), _timeout, false);
}

// Has to succeed before the archive of the same step is requested, because it fills the checksum
// and the sizes by way of getVersion.
int UpdateModule::getMD5(const std::string& request) {
  std::string path = _res_cache + kChecksumFile;
  int r = downFile(request, request, path);
  if (r <= 0) {
    // Test and assignment happen under one lock, so an error that is already recorded is not
    // overwritten.
    Guard g(_lock);
    if (_last_error.empty()) _last_error = _http.getLastError();
    return kChecksumNotFetched;
  }
  return getVersion(path);
}

void UpdateModule::reportArchiveSize(long long bytes, float kib) {
  // The checksum file's size may be wrong (0, rounded, stale); the percentage follows the bytes
  // the server actually sends, so it never passes 100.
  if (_callback) {
    _callback->newProgress(_wait_down_count, _callback->getCurNumber(), static_cast<float>(bytes) / 1024.0f, kib);
  }
}

// Completes the archive at path, resuming from what is already there, and adds its size to kib.
// The result is negative on failure. verified becomes true only when the MD5 was compared in here;
// otherwise the caller has to do it.
int UpdateModule::downFileForBreak(const std::string& path, const std::string& request, float& kib, bool& verified) {
  verified = false;
  if (!orvek_clear_for_file(path)) {
    return refusedWrite(errno, "cannot clear the archive's path", path, kArchiveNotOpened);
  }
  // A missing file gives -1, which becomes 0 and so means a download from the start.
  long long cached = std::max(0LL, fileSize(path));
  // The checksum file gives the archive's size in KiB; when that is a whole number of bytes,
  // a cached file of that size is complete and only needs its check.
  double expectedBytes = static_cast<double>(_zip_size) * 1024.0;
  // 12.5 KiB is exactly 12800 bytes and can be trusted as a length; 12.3 KiB would be 12595.2
  // bytes, so the figure was rounded and the size counts as unknown.
  bool sizeKnown = _zip_size > 0 && std::fabs(expectedBytes - std::round(expectedBytes)) < 1e-6;
  // A file of the expected length with the right MD5 needs no request at all. One that is longer,
  // or fails the check, cannot be resumed and is removed.
  if (cached > 0 && sizeKnown && static_cast<double>(cached) >= std::round(expectedBytes)) {
    if (static_cast<double>(cached) == std::round(expectedBytes) && getCacheFileMD5(path) == _md5) {
      kib += static_cast<float>(cached) / 1024.0f;
      reportArchiveSize(cached, kib);
      verified = true;
      return static_cast<int>(std::min<long long>(cached, INT_MAX));
    }
    _log.log("UPDATE: cached archive %s is not the expected one, fetching it whole.", path.c_str());
    removeFile(path);
    cached = 0;
  }

  // A second round happens only after a 416 answer to a bad cached file. By then cached is 0, so
  // that branch cannot be taken again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    float start = kib;
    if (cached > 0) kib += static_cast<float>(cached) / 1024.0f;
    _http.setRequest(request.c_str());
    // The cached length is the offset from which the server is asked to send.
    int sent = _http.doGet(nullptr, 0, _timeout, static_cast<unsigned long>(cached), 0);
    if (sent < 0) {
      setLastError(_http.getLastError());
      _log.log("UPDATE_ERROR: downFile() error. fullpath:%s, request:%s.", path.c_str(), request.c_str());
      return sent == OrvekHttp::kSocketNotWritable ? kConnectionTimedOut : kConnectionFailed;
    }
    std::vector<char> block(kArchiveBlock);
    std::clock_t begin = std::clock();
    // The block may hold the beginning of the body behind the header; those bytes are stored
    // first, ahead of the receive loop.
    int received = _http.recvHeader(block.data(), kArchiveBlock, _timeout);
    std::clock_t spent = std::clock() - begin;
    if (received <= 0) {
      setLastError(_http.getLastError());
      return kConnectionTimedOut;
    }
    int length = 0;
    int status = 0;
    int headerLength = OrvekHttp::parse_header(block.data(), static_cast<size_t>(received), length, status);

    if (headerLength > 0 && status == kRangeNotSatisfiable && cached > 0) {
      // The cached file already holds the whole archive (or more than it).
      if (getCacheFileMD5(path) == _md5) {
        reportArchiveSize(cached, kib);
        verified = true;
        return static_cast<int>(std::min<long long>(cached, INT_MAX));
      }
      _log.log("UPDATE: cached archive %s failed its check, fetching it whole.", path.c_str());
      removeFile(path);
      cached = 0;
      kib = start;
      continue;
    }
    if (headerLength == 0 || length < 0 || (status != 200 && status != 206)) {
      setLastError("url not found.");
      _log.log("UPDATE_ERROR: downFile() error. url(%s) not found.", request.c_str());
      return kArchiveNotFound;
    }
    // A 206 continues the cached file, while a 200 carries the body from its first byte; appending
    // that to the old bytes would spoil the archive.
    bool restart = cached > 0 && status == 200;
    if (restart) {
      // The server ignored the range: the body is the whole archive.
      _log.log("UPDATE: server sent the whole archive for %s, starting it again.", path.c_str());
      kib = start;
    }
    bool append = cached > 0 && !restart;
    const long long base = append ? cached : 0;
    // With 4000 bytes cached and 6000 still to come, the callback is told 10000 bytes, the size of
    // the whole archive.
    reportArchiveSize(base + length, kib);
    // O_TRUNC also drops the old bytes when the server restarts the archive from the beginning.
    int fd = orvek_open_own(path, append ? O_APPEND : O_TRUNC);
    if (fd < 0) {
      // Kept before setLastError runs, which may change errno.
      const int error = errno;
      setLastError("error: doRecvFile() fopen return 0.");
      return refusedWrite(error, "cannot open the archive", path, kArchiveNotOpened);
    }
    long long total = length;
    long long written = 0;
    int writeError = 0;
    // Writes one received piece and counts only what reached the file: a write the disk refuses
    // ends the download at once.
    auto store = [&](const char* data, long long bytes, std::clock_t ticks) {
      long long stored = 0;
      while (stored < bytes) {
        ssize_t n = write(fd, data + stored, static_cast<size_t>(bytes - stored));
        // A signal interrupted the write before it stored anything; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          // A write of 0 bytes sets no errno and would repeat without end, so it is treated as an
          // I/O error.
          writeError = n < 0 ? errno : EIO;
          break;
        }
        stored += n;
      }
      written += stored;
      // Counted from the bytes themselves, so a whole archive is exactly its size.
      kib = start + static_cast<float>(base + written) / 1024.0f;
      double micros = static_cast<double>(ticks) * 1000000.0 / CLOCKS_PER_SEC;
      // A piece can take less time than the clock resolves; the lower bound keeps the division
      // below from dividing by zero.
      if (micros < 1.0) micros = 1.0;
      int speed = static_cast<int>(std::min(static_cast<double>(INT_MAX), (stored / 1024.0) * 1000000.0 / micros));
      if (_callback) _callback->update(speed, kib);
      return writeError == 0;
    };
    // Bytes beyond the announced length are cut off here and in the loop, so written cannot exceed
    // total.
    bool storing = store(block.data() + headerLength, std::min<long long>(received - headerLength, total), spent);
    int last = received;
    // Ends on a failed write, a closed or silent connection, an interrupt or the full length. What
    // was stored stays in the file, and the next call resumes from its size.
    while (storing && last > 0 && written < total) {
      if (isInterrupted()) break;
      begin = std::clock();
      last = _http.doRecv(block.data(), kArchiveBlock, _timeout);
      spent = std::clock() - begin;
      if (last <= 0) break;
      storing = store(block.data(), std::min<long long>(last, total - written), spent);
    }
    // close can report a write error that was delayed until now; an earlier error is kept, as it
    // came first.
    if (close(fd) != 0 && writeError == 0) writeError = errno;
    if (writeError != 0) {
      setLastError(std::strerror(writeError));
      _log.log("UPDATE_ERROR: writing %s failed after %lld of %lld bytes: %s.", path.c_str(), written, total,
               std::strerror(writeError));
      return refusedWrite(writeError, "cannot write the archive", path, kLengthMismatch);
    }
    // An interrupt that arrives after the last byte does not spoil the download: the archive is
    // complete and counts as received.
    if (isInterrupted() && written < total) {
      _log.log("UPDATE_ERROR: doRecvFile() EXIT. INTERRUPT.");
      return kReceiveInterrupted;
    }
    if (written != total) {
      _log.log("UPDATE_ERROR: doRecvFile() error. file length(%lld), download length(%lld).", total, written);
      return kLengthMismatch;
    }
    // This is the length of this answer, not of the file: a resumed archive of 10000 bytes with
    // 4000 cached returns 6000. The caller looks only at the sign.
    return length;
  }
  return kArchiveNotFound;
}

// --- check and download -----------------------------------------------------------------

int UpdateModule::isNeedUpdate(unsigned long timeoutMs) {
  {
    // The state is tested and set under one lock, so two callers cannot both start.
    Guard g(_lock);
    _timeout = timeoutMs;
    if (_state == kChecking || _state == kUpdating) {
      _last_error = "ERROR: another thread updating, waiting...";
      _log.log("%s", _last_error.c_str());
      return kCheckBusy;
    }
    _state = kChecking;
    _last_error.clear();
  }
  // Each return after this point has to go through idle; otherwise the state would stay at
  // kChecking and later checks and updates would be refused as busy.
  auto idle = [this](int result) {
    Guard g(_lock);
    _state = kIdle;
    return result;
  };
  // A folder the updater cannot keep its files in is no network failure, and asks no server.
  if (int refused = checkWorkFolder(); refused != 0) return idle(refused);
  std::string request = _update_req + _app_path + kVersionFile;
  std::string fetched = _res_cache + kVersionFile;
  // Limits the version file's transfer as a whole, however slowly the bytes arrive. It is reset
  // right after, so it does not carry over to the archive downloads.
  _http.setDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(kCheckTimeLimitMs));
  int r = downFile(request, request, fetched);
  _http.setDeadline({});
  // Has to come before the general failure test below, or a full disk would be reported as a
  // server failure.
  if (r == OrvekHttp::kFileNotWritten) {
    return idle(checkRefusal(
        refusedWrite(_http.getLastErrno(), "cannot keep the server's version file", fetched, kFolderNotWritable)));
  }
  if (r <= 0) {
    _log.log("ERROR: downFile() error. fullpath:%s. request:%s. ret:%d. url:%s", fetched.c_str(), request.c_str(), r,
             request.c_str());
    return idle(kServerVersionFailed);
  }
  if (getUpdateRU(fetched, _cur) <= 0) return idle(kServerVersionFailed);
  if (!verify_version(_cur.version)) {
    _log.log("UPDATE_ERROR: the server's version \"%s\" (%s) is not of the form A.B.C.D.x.", _cur.version.c_str(),
             request.c_str());
    return idle(kDeviceVersionRefused);
  }
  std::string deviceFile = _game_res_path + kVersionFile;
  if (int got = getUpdateRU(deviceFile, _last); got <= 0 || !verify_version(_last.version)) {
    _log.log("ERROR: getUpdateRU() error. fullpath:%s. ret:%d", deviceFile.c_str(), got);
    return idle(kDeviceVersionRefused);
  }
  mResourceDoc = trunc_version(_last.version);
  // When no newer resources are found the count stays 0, and a following doUpdate runs no step and
  // ends with kUpdateDone.
  _wait_down_count = 0;
  r = cmpAppVersion(_cur.version, _last.version);
  // Resource numbers are compared only when A and B are equal; a newer app or a refused version is
  // returned as it is.
  if (!(newerApp(r) || r < 0)) {
    std::string installed = _update_res_path + kVersionFile;
    if (getUpdateRU(installed, _last) <= 0 || !verify_version(_last.version)) {
      _log.log("INFO: getUpdateRU() failed. fullpath:%s.", installed.c_str());
      // A version file that parses but has a malformed version has already overwritten _last, so
      // the device's own file is read again.
      if (getUpdateRU(deviceFile, _last) <= 0) _log.log("INFO: getUpdateRU() failed. fullpath:%s.", deviceFile.c_str());
    }
    r = cmpResourceDocServer(_cur.version, _last.version);
    if (newerResources(r)) {
      makeWaitDownVersionList();
      self_add(mResourceDoc);
      // Versions are fetched one at a time, each resource number below 100: a server version
      // past that (1.2.3.150.a) cannot be reached, and finishing with nothing installed would
      // report the update done on every launch.
      if (_wait_down_count < 1) {
        _log.log("UPDATE_ERROR: the server's version %s cannot be reached from the device's %s one version at a time.",
                 _cur.version.c_str(), _last.version.c_str());
        r = kDeviceVersionRefused;
      }
    }
  }
  _log.log("INFO: isNeedUpdate() return %d. device version:%s, last version:%s.", r, _last.version.c_str(),
           _cur.version.c_str());
  return idle(r);
}

// In the foreground it blocks and returns the result. In the background it returns 0 at once, as
// it also does when another run is active, and the result comes through the callback.
int UpdateModule::doUpdate(bool inBackground) {
  {
    Guard g(_lock);
    if (_state == kChecking || _state == kUpdating) {
      _last_error = "another thread updating, waiting...";
      _log.log("UPDATE_ERROR: doUpdate() error. another thread updating, waiting....");
      return 0;
    }
    _state = kUpdating;
    // An earlier interrupt leaves the flag set, which would end this run before its first step.
    _interrupt = false;
  }
  if (inBackground) {
    // Reported as an engine that never started, the way interrupt reports it.
    if (!_thread.start(updateThread)) finish(kInterrupted);
    return 0;
  }
  int result = downUpdateForZip();
  finish(result);
  return result;
}

// Finishes each version, from checksum to install, before it asks for the next. An error or an
// interrupt therefore ends the loop without undoing the steps before it.
int UpdateModule::downUpdateForZip() {
  _log.log("UPDATE: downUpdate() downUpdate begin");
  if (_callback) _callback->update(0, 0, "download resource version file.");
  for (int i = 0; i < _wait_down_count; ++i) {
    if (isInterrupted()) return kInterrupted;
    // Both the checksum file and the archive lie in this folder, whose path contains the resource
    // number, such as 3.5.a, and the format.
    std::string folder = _cur.url + "/" + _app_path + mResourceDoc + "/" + _res_format + "/";
    if (int r = getMD5(folder + kChecksumFile); r < 0) return r;
    std::string name = mResourceDoc + ".zip";
    std::string local = _res_cache + name;
    std::string request = folder + name;
    if (_callback) _callback->newProgress(_wait_down_count, i + 1, _zip_size, 0);

    double need = 2.0 * static_cast<double>(_res_size);
    // Converting a double that does not fit the integer type is undefined, so a negative figure
    // becomes 0 and one close to 2 to the power of 64 becomes the largest value.
    unsigned long long required =
        need <= 0 ? 0ULL : (need >= 1.8e19 ? ULLONG_MAX : static_cast<unsigned long long>(need));
    // Both sides are in KiB: a res_size of 5000 needs more than 10000 KiB free. Equality refuses
    // as well, so an undeterminable 0 does not pass even when nothing is required.
    if (getSurplusSpace() <= required) {
      _log.log("UPDATE_ERROR: doUpdate() error. More device space....");
      return kNoSpace;
    }

    float kib = 0.0f;
    bool verified = false;
    int got = downFileForBreak(local, request, kib, verified);
    if (got < 0) {
      _log.log("UPDATE: downfile error, error code:%d", got);
      return got;
    }
    // Spares a second hashing of an archive whose MD5 was already compared during the download.
    if (!verified) {
      std::string actual = getCacheFileMD5(local);
      if (actual != _md5) {
        _log.log("Download File(%s) failed, check MD5 error. downMD5(%s), fileMD5(%s).", local.c_str(), _md5.c_str(),
                 actual.c_str());
        // A bad archive must not be resumed next time.
        removeFile(local);
        return kArchiveMismatch;
      }
    }
    // Joins the server's A and B with the number of this step: "1.2." and "3.5.a" give 1.2.3.5.a,
    // which can still be below the server's version.
    std::string version = get_app_version(_cur.version) + mResourceDoc;
    const int installed = installArchive(local, version);
    // The install's progress ends with it; the next version's download is counted again.
    if (_callback && _installTotal > 0) _callback->copyUpdate(0, 0);
    _installTotal = 0;
    if (installed < 0) return installed;
    // Moves on only after a successful install, so the next round asks for the following number.
    self_add(mResourceDoc);
  }
  if (_wait_down_count > 0) {
    removeFile(_res_cache + kVersionFile);
    doClear();
  }
  return kUpdateDone;
}

// Removes cached archives whose resource number the device has already reached. Without a valid
// version in either folder it removes nothing.
void UpdateModule::removeInstalledArchives() {
  UpdateRU device;
  if (getUpdateRU(_update_res_path + kVersionFile, device) <= 0 || !verify_version(device.version)) {
    if (getUpdateRU(_game_res_path + kVersionFile, device) <= 0 || !verify_version(device.version)) return;
  }
  int dc = 0, dd = 0;
  if (!docNumbers(trunc_version(device.version), dc, dd)) return;
  std::error_code ec;
  // With the error code a missing cache folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(_res_cache, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".zip") != 0 || !entry.is_regular_file(ec)) continue;
    int c = 0, d = 0;
    // On a device at 1.2.3.4.a, 3.4.a.zip and 2.99.a.zip go, while 3.5.a.zip stays because its
    // download may still be resumed. Names without two numbers are left alone.
    if (!docNumbers(name.substr(0, name.size() - 4), c, d) || c > dc || (c == dc && d > dd)) continue;
    _log.log("UPDATE: removing the archive %s: the device has version %s.", name.c_str(), device.version.c_str());
    removeFile(entry.path());
  }
}

// The callback runs before _lock is taken, so it may call methods that lock, such as getLastError.
// isFinish turns true only after the callback has returned.
void UpdateModule::finish(int result) {
  if (_callback) {
    _callback->finish(result);
    _callback->delProgress();
  }
  Guard g(_lock);
  _state = kFinished;
}

// Sets the flag before stopping the thread, because the worker leaves only at its own checks of
// that flag.
void UpdateModule::interrupt(unsigned long) {
  {
    Guard g(_lock);
    _interrupt = true;
  }
  // The worker watches the flag in every wait, so it ends within one wait slice.
  _thread.stop();
  finish(kInterrupted);
}

}  // namespace orvek

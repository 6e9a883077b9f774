#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "OrvekResUpdate/OrvekHttp.h"
#include "OrvekResUpdate/OrvekMutex.h"
#include "OrvekResUpdate/OrvekThread.h"
#include "OrvekResUpdate/OrvekUnzip.h"
#include "OrvekResUpdate/Orvek_log.h"
#include "OrvekResUpdate/ProgressCallBack.h"
#include "OrvekResUpdate/Singleton.h"
#include "OrvekResUpdate/UpdateRU.h"
#include "OrvekResUpdate/UpdateResult.h"

namespace Json {
class Value;
}

namespace orvek {

// Reads a whole JSON file; false when it cannot be read or is not JSON.
[[nodiscard]] bool read_json(Json::Value& value, const std::string& path);
// Reads a version file: 1; -1 when it cannot be read or is not JSON; -2 when "v" or "url" is not a
// string. Whether the version text itself is usable is verify_version's to say.
[[nodiscard]] int read_update_ru(const std::string& path, UpdateRU& record);
// The worker's entry: runs the download of all pending versions, then finish.
void* updateThread(void* thread);

// What an install in progress records in the cache ("install.ru"): the version, its resource
// server's address, the archive in the cache it came from and what its unpack staged, folders
// first. A record of an earlier updater lists no entries.
struct InstallRecord {
  std::string version;
  std::string url;
  std::string archive;
  std::vector<StagedEntry> entries;
  bool listed = false;
};

// The update engine: compares the device's resource version with the update server's and
// installs the missing versions one by one (checksum file, resumable archive download, MD5,
// unpack, version file). The check runs on the caller's thread, the download on one worker.
//
// Installing a version is whole or not at all. The archive is unpacked into cache/staging, after
// the room it needs is checked; once every staged entry is checked against the archive's
// directory, the install record (cache/install.ru) names the version and lists them. Then, after
// the room the moves need and each folder they write to are checked, each entry takes the place
// of whatever stands at its path (file, folder or link, kept aside in cache/backup), and the
// device version file is renamed into place last. A move that fails puts back what was moved,
// and the record goes with its staging. A stop ends the unpack between two files, but not the
// moves, which end first. A record left by a kill is taken up when the engine is made and
// whenever its work folder is set, before any network is asked: the install is completed when
// its staging is whole and the room is there, else what was moved is put back and the record
// dropped with its staging; the archive stays for the next download. Staging is never removed
// while a record names it. Then the archives of every version the device has leave the cache.
//
// The work folder holds the updater's own files beside the game's: the device version file
// "update.ru", its temporary copy "update.ru.tmp", the folder "cache" (the fetched version file
// and its temporary copy, the checksum file, the archives, the install record and its temporary
// copy, the staging and backup folders), "update.log" when the log's folder is the work folder,
// and the game resource folder's "update.ru" when that folder lies below the work folder. An
// archive with an entry at one of them, below one, or a file entry above one, is refused whole.
// Whatever else stands at one of them (a folder, a link, a FIFO) is removed before it is written;
// no write or removal follows a link.
class UpdateModule : public Singleton<UpdateModule> {
 public:
  enum State { kIdle = 0, kChecking = 1, kUpdating = 2, kFinished = 3 };
  // The version files' name: the device's in the work folder, the fetched one in the cache.
  static constexpr const char* kVersionFile = "update.ru";
  // The check blocks its caller's thread, so it ends within this bound whatever each single
  // wait does (a server that trickles its reply passes every one of them).
  static constexpr unsigned long kCheckTimeLimitMs = 10000;

  UpdateModule();
  ~UpdateModule();

  // timeoutMs bounds each wait of the check; kCheckTimeLimitMs bounds it whole. An UpdateResult.
  int isNeedUpdate(unsigned long timeoutMs);
  // In the background 0 (the result goes to the callback's finish), else an UpdateResult.
  int doUpdate(bool inBackground);
  void interrupt(unsigned long unused);
  // Both are refused (with a log line) while a check or a download runs: the worker reads them.
  void setAppDirectory(const char* dir);
  void setDocDirectory(const char* dir);
  void setProgressCallBack(ProgressCallBack* callback);
  void setUpdateServerRequest(const char* url);
  bool isFinish();
  const char* getDocDirectory();
  void setResFormat(std::string format);
  int setAppPath(const char* root);

  std::string getLastError();
  int getWaitDownCount() const { return _wait_down_count; }
  // Whether interrupt was called since the download started; the worker stops at its next check.
  bool isInterrupted() const { return _interrupt.load(); }
  // The updater's own paths, relative to the work folder, that no archive entry may reach.
  std::vector<std::string> ownPaths() const;
  const std::string& getResourceDoc() const { return mResourceDoc; }

  // Version texts "A.B.C.D.x": A.B the application, C.D the resources, x the urgency letter.
  static int cmpAppVersion(const std::string& server, const std::string& device);
  static int cmpVersion(const std::string& server, const std::string& device);
  static int cmpResourceDocServer(const std::string& server, const std::string& device);
  static int cmp_v(const std::string& x, const std::string& y);
  static std::string trunc_version(const std::string& version);
  static std::string get_app_version(const std::string& version);
  static void split_version(const std::string& version, int& a, int& b, int& c, int& d, char& letter);
  // Whether a version text has the form A.B.C.D.x: four whole numbers, then a suffix that starts
  // with a letter and holds no dot, separator or control character (it names server folders and
  // cache files).
  static bool verify_version(const std::string& version);
  static int self_add(std::string& doc);

  int downUpdateForZip();
  void finish(int result);

 private:
  [[nodiscard]] int getUpdateRU(const std::string& path, UpdateRU& record);
  [[nodiscard]] int downFile(const std::string& url, const std::string& request, const std::string& path);
  [[nodiscard]] int downFileForBreak(const std::string& path, const std::string& request, float& kib, bool& verified);
  void reportArchiveSize(long long bytes, float kib);
  int getMD5(const std::string& request);
  int getVersion(const std::string& path);
  std::string getCacheFileMD5(const std::string& path);
  unsigned long long getSurplusSpace();
  void makeWaitDownVersionList();
  [[nodiscard]] bool write_version_to_file(const std::string& path, const UpdateRU& record);
  [[nodiscard]] int copyFile(const std::string& from, const std::string& to);
  void doClear();
  // Removes a file the update is done with; one that cannot be removed (other than one already
  // gone) is told in the log, and the update goes on.
  void removeFile(const std::string& path);
  [[nodiscard]] int installArchive(const std::string& archive, const std::string& version);
  int unpackFailed(const std::string& archive, const std::string& version, const UnzipReport& report);
  // Whether the unpack of the plan has room; else the code, logged.
  int unpackRoom(const UnzipPlan& plan, const std::string& version);
  // Checks the room and folders the record's moves need, moves its staged entries into place and
  // records the version; on a failure puts back what was moved and drops the record. An
  // UpdateResult.
  [[nodiscard]] int runInstall(const InstallRecord& record);
  int movesRoom(const InstallRecord& record);
  // Puts back what the moves of the record's entries did; false when something could not be.
  [[nodiscard]] bool putBack(const InstallRecord& record);
  // The first entry that is neither staged whole nor, moved, in its place; empty when none.
  std::string notWhole(const InstallRecord& record);
  // Removes the record, then its staging and backup.
  void dropInstall();
  void reportInstall(size_t done);
  // The code of a write the system refused: room (inodes or bytes, as the file system says now),
  // a folder that cannot be written, or the other code given.
  int refusalOf(int error, int other);
  // The same, with its log line: what failed at which path, and the cause.
  int refusedWrite(int error, const std::string& what, const std::string& path, int other);
  // Makes the work and cache folders, the cache in place of whatever else stands at its path.
  void prepareFolders();
  // Whether the work folder can keep the updater's own files: 0, or the check's code, logged.
  int checkWorkFolder();
  // The check's code for a write refused with the given download code (refusalOf).
  static int checkRefusal(int refused);
  void recoverPendingInstall();
  void removeInstalledArchives();
  // Whether a check or a download runs; the work folder cannot change under them.
  bool isBusy();
  void setLastError(const std::string& text);
  std::string stagingPath() const { return _res_cache + "staging"; }
  std::string backupPath() const { return _res_cache + "backup"; }

  std::string _game_res_path;
  std::string _update_res_path;
  std::string _res_cache;
  std::string _update_req;
  ProgressCallBack* _callback = nullptr;
  OrvekHttp _http;
  Orvek_log _log;
  std::string _last_error;
  UpdateRU _cur;
  UpdateRU _last;
  std::atomic<bool> _interrupt{false};
  OrvekThread _thread;
  OrvekMutex _lock;
  int _state = kIdle;
  unsigned long _timeout = 6000;
  std::string _doc_dir;
  std::string _res_format = "Bin";
  std::string _app_path;
  int _wait_down_count = 0;
  std::string _md5;
  float _res_size = 0.0f;
  float _zip_size = 0.0f;
  std::string mResourceDoc;
  // The install's progress reported so far, of installTotal: the unpack's entries, then the
  // moves'.
  size_t _installDone = 0;
  size_t _installTotal = 0;
};

}  // namespace orvek

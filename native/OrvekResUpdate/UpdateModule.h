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

// The update engine: compares the device's resource version with the update server's and
// installs the missing versions one by one (checksum file, resumable archive download, MD5,
// unpack, version file). The check runs on the caller's thread, the download on one worker.
//
// Installing a version is whole or not at all: the archive is unpacked into cache/staging/, a
// journal (cache/install.ru) names the version being installed, each entry is moved into the
// work folder in place of whatever stands at its path (file or folder), and the device version
// file is renamed into place last. A stop (interrupt) ends the unpack or the moves between two
// files. A journal left by a killed or stopped install is completed when the engine is made and
// whenever its work folder is set, before any network is asked, whatever stands at the paths it
// writes; one that cannot be read is dropped with its staged files. Then the archives of every
// version the device has are removed from the cache.
//
// The work folder holds the updater's own files beside the game's: the device version file
// "update.ru", its temporary copy "update.ru.tmp", the folder "cache" (the fetched version file
// and its temporary copy, the checksum file, the archives, the journal and its temporary copy,
// the staging folder), "update.log" when the log's folder is the work folder, and the game
// resource folder's "update.ru" when that folder lies below the work folder. An archive with an
// entry at one of them, below one, or a file entry above one, is refused whole.
class UpdateModule : public Singleton<UpdateModule> {
 public:
  enum State { kIdle = 0, kChecking = 1, kUpdating = 2, kFinished = 3 };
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
  // Moves the staged files into place and records the version; a set stop ends it between two
  // files, the journal kept for the next start.
  [[nodiscard]] int completeInstall(const std::atomic<bool>* stop);
  // Makes the work and cache folders, the cache in place of whatever else stands at its path.
  void prepareFolders();
  void recoverPendingInstall();
  void removeInstalledArchives();
  // Whether a check or a download runs; the work folder cannot change under them.
  bool isBusy();
  void setLastError(const std::string& text);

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
};

}  // namespace orvek

#pragma once
#include <atomic>
#include <chrono>
#include <string>

#include "OrvekResUpdate/OrvekHttp.h"
#include "OrvekResUpdate/OrvekMutex.h"
#include "OrvekResUpdate/OrvekThread.h"
#include "OrvekResUpdate/Orvek_log.h"
#include "OrvekResUpdate/ProgressCallBack.h"
#include "OrvekResUpdate/Singleton.h"
#include "OrvekResUpdate/UpdateRU.h"

namespace Json {
class Value;
}

namespace orvek {

// Reads a whole JSON file; false when it cannot be read or is not JSON.
bool read_json(Json::Value& value, const std::string& path);
// The worker's entry: runs the download of all pending versions, then finish.
void* updateThread(void* thread);

// The update engine: compares the device's resource version with the update server's and
// installs the missing versions one by one (checksum file, resumable archive download, MD5,
// unpack, version file). The check runs on the caller's thread, the download on one worker.
//
// Installing a version is crash-safe: the archive is unpacked into cache/staging/, a journal
// (cache/install.ru) names the version being installed, the files are moved into the work
// folder and the device version file is renamed into place last. A journal left by a killed
// process is completed at the next check.
class UpdateModule : public Singleton<UpdateModule> {
 public:
  enum State { kIdle = 0, kChecking = 1, kUpdating = 2, kFinished = 3 };
  // Download results beyond the engine's historic codes.
  static constexpr int kUnpackFailed = -40003;
  // The check blocks its caller's thread, so it ends within this bound whatever each single
  // wait does: the pre-login watchdog's window, past which the update is abandoned anyway.
  static constexpr unsigned long kCheckTimeLimitMs = 10000;

  UpdateModule();
  ~UpdateModule();

  // timeoutMs bounds each wait of the check; kCheckTimeLimitMs bounds it whole, and so does the
  // end of a window begun with beginCheckWindow: a check made after the window ends fails at once.
  int isNeedUpdate(unsigned long timeoutMs);
  // The update begins: every check from now on ends within kCheckTimeLimitMs of this call, so
  // that a retried check cannot block the caller again once the watchdog's window is over.
  void beginCheckWindow();
  int doUpdate(bool inBackground);
  void interrupt(unsigned long unused);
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
  const std::string& getResourceDoc() const { return mResourceDoc; }

  // Version texts "A.B.C.D.x": A.B the application, C.D the resources, x the urgency letter.
  static int cmpAppVersion(const std::string& server, const std::string& device);
  static int cmpVersion(const std::string& server, const std::string& device);
  static int cmpResourceDocServer(const std::string& server, const std::string& device);
  static int cmp_v(const std::string& x, const std::string& y);
  static std::string trunc_version(const std::string& version);
  static std::string get_app_version(const std::string& version);
  static void split_version(const std::string& version, int& a, int& b, int& c, int& d, char& letter);
  static int self_add(std::string& doc);

  int downUpdateForZip();
  void finish(int result);

 private:
  int getUpdateRU(const std::string& path, UpdateRU& record);
  int downFile(const std::string& url, const std::string& request, const std::string& path);
  int downFileForBreak(const std::string& path, const std::string& request, float& kib, bool& verified);
  int getMD5(const std::string& request);
  int getVersion(const std::string& path);
  std::string getCacheFileMD5(const std::string& path);
  unsigned long long getSurplusSpace();
  void makeWaitDownVersionList();
  bool write_version_to_file(const std::string& path, const UpdateRU& record);
  int copyFile(const std::string& from, const std::string& to);
  void doClear();
  int installArchive(const std::string& archive, const std::string& version);
  int completeInstall();
  void recoverPendingInstall();
  void setLastError(const std::string& text);
  bool isInterrupted() const { return _interrupt.load(); }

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
  std::chrono::steady_clock::time_point _checkWindowEnd{};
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

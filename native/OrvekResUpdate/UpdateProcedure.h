#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvekResUpdate/OrvekMutex.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "OrvekResUpdate/UpdateProgress.h"

// The state machine behind the updater's C functions, advanced only by Tick on the caller's
// thread. Every outcome becomes a queued UI event carrying a message id.
class UpdateProcedure {
 public:
  enum UPDATE_UI_EVENT {
    UI_EVENT_DOWNLOAD_START = 32,
    UI_EVENT_DOWNLOAD_FINISH = 33,
    UI_EVENT_INIT = 34,
    UI_EVENT_STOPPED = 36,
    UI_EVENT_CHECK_STATUS = 37,
  };
  enum MESSAGETYPE {
    MSG_NONE = -1,
    MSG_CONNECTION_LOST = 10001,
    MSG_APP_UPDATE_TEXT = 10002,
    MSG_UNUSED_10003 = 10003,
    MSG_NO_SPACE_TEXT = 10004,
    MSG_DOWNLOAD_FAILED = 10005,
    MSG_APP_UPDATE_FOUND = 10007,
    MSG_RES_UPDATE_FOUND = 10008,
    MSG_DOWNLOAD_STARTED = 10009,
    MSG_UPDATE_SUCCESS = 10010,
    MSG_DEVICE_VERSION_BAD = 10011,
    MSG_CHECKSUM_NOT_FETCHED = 10012,
    MSG_CHECKSUM_BAD = 10013,
    MSG_ARCHIVE_NOT_FOUND = 10015,
    MSG_ARCHIVE_MISMATCH = 10016,
    MSG_VERSION_NOT_WRITTEN = 10017,
    MSG_NOTHING_TO_UPDATE = 10018,
    MSG_CHECK_GAVE_UP = 10019,
    MSG_CHECK_RETRY = 10020,
    // A downloaded archive is being installed; the percentage is the install's until it ends. The
    // caller waits for its end whatever its own time limit: a stop would leave the files mixed
    // for this run, where the next download (32, 10009) may be stopped.
    MSG_INSTALLING = 10021,
  };
  enum Status { STATUS_CHECK = 16, STATUS_UPDATE = 17, STATUS_FINISH = 18, STATUS_STOPPED = 19 };

  struct PushUpdateEvent {
    int kind;
    std::string text;
    int messageId;
  };

  static int m_Status;
  static float m_Percent;
  static bool m_updateSuccess;

  // The check's time-out in milliseconds (6000 unless changed, e.g. by tests).
  static void setCheckTimeout(unsigned long timeoutMs);
  static unsigned long checkTimeout();

  UpdateProcedure();
  virtual ~UpdateProcedure();
  UpdateProcedure(const UpdateProcedure&) = delete;
  UpdateProcedure& operator=(const UpdateProcedure&) = delete;

  virtual void applicationWillEnterForeground();
  virtual void applicationDidBecomeActive();
  virtual void applicationDidEnterBackground();
  virtual void applicationWillResignActive();

  void Init();
  void Tick();
  void Check();
  void Update();
  void Finish();
  // Pushes an event for each step the worker began since the last tick, in their order: (37,
  // 10021) for an install, (32, 10009) for each later version's download.
  void followWorker();

  void parseMessageDictionary();
  void uiEventPushBack(UPDATE_UI_EVENT kind, const std::string& text, MESSAGETYPE id);
  void addCheckConnectCount(const std::string& text);
  void addConnectCount(const std::string& text);
  std::string getMessage(MESSAGETYPE id);
  void gameUpdateFromBackground(const std::string& text);
  void notUpdateFromBackground(const std::string& text);
  void resUpdateFromBackground(const std::string& text);
  void setAppRoot(const char* root);
  static void dropEnter(std::string& text);
  void SetResReq(const std::string& url);
  void setResFormat(const std::string& format);
  void setAppWorkDir(const std::string& folder);
  void setIsUpdate(bool allow) { isUpdate = allow; }

  const std::vector<PushUpdateEvent>& events() const { return _events; }

 private:
  std::unique_ptr<orvek::OrvekMutex> _progressLock;
  std::unique_ptr<UpdateProgress> _progress;
  orvek::ResUpdateManager* _facade = nullptr;
  std::vector<PushUpdateEvent> _events;
  std::map<int, std::string> _dictionary;
  int lastMessageType = MSG_NONE;
  int connectCount = 0;
  int checkConnectCount = 0;
  int finishState = 0;
  int m_needUpdate = 0;
  bool isUpdate = false;
  bool updateFoundSent = false;
  // The worker's steps told so far as events: the versions whose download began, and the
  // installs that began since the download started (of the progress's count then).
  int downloadsSeen = 0;
  int installsSeen = 0;
  int installsBefore = 0;
};

/*
 * Drives a resource update as a state machine that advances one step per Tick. Check asks the
 * update engine what is new and may start its background worker, Update turns the worker's
 * progress into a percentage and UI events, and Finish translates the result code into a closing
 * event or another check. Events are queued in _events, while the static m_Status picks the step
 * the next Tick runs. Init has to come before the first working Tick, because it creates the
 * progress object that the worker reports to and the later steps read.
 */
#include "OrvekResUpdate/UpdateProcedure.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "ALSystemLib/ALSystem.h"
#include "ALSystemLib/ALSystemFactory.h"
#include "OrvekResUpdate/UpdateResult.h"

namespace {
const char* const kDictionaryFile = "downloadDictionary.cfg";
// Bounds each single wait of a check, in milliseconds; the engine caps the whole check separately
// with kCheckTimeLimitMs.
unsigned long g_checkTimeoutMs = 6000;
// Counts failures in a row: the first three lead to another check, the fourth stops the procedure.
// Failed checks and dropped downloads are counted apart.
constexpr int kMaxRetries = 4;
}  // namespace

// Starting as stopped makes Tick do nothing until Init or a return to the foreground sets
// STATUS_CHECK.
int UpdateProcedure::m_Status = UpdateProcedure::STATUS_STOPPED;
float UpdateProcedure::m_Percent = 0.0f;
bool UpdateProcedure::m_updateSuccess = false;

void UpdateProcedure::setCheckTimeout(unsigned long timeoutMs) { g_checkTimeoutMs = timeoutMs; }
unsigned long UpdateProcedure::checkTimeout() { return g_checkTimeoutMs; }

UpdateProcedure::UpdateProcedure() {
  ALSystemFactory::createALSystem();
  _facade = orvek::ResUpdateManager::getInstancePtr();
  if (!_facade) _facade = new orvek::ResUpdateManager();
}

// The facade is deleted here even when the constructor found it already made, so this object owns
// it either way. The callback is detached first because _progress, which it points to, is
// destroyed with the members after this body.
UpdateProcedure::~UpdateProcedure() {
  if (!_facade) return;
  if (!_facade->isFinish()) _facade->interrupt(0);
  _facade->setProgressCallBack(nullptr);
  delete _facade;
}

void UpdateProcedure::applicationWillEnterForeground() { m_Status = STATUS_CHECK; }
void UpdateProcedure::applicationDidBecomeActive() {}
void UpdateProcedure::applicationDidEnterBackground() {}

// Only asks the worker to stop and leaves m_Status alone: a later Update sees the worker finished
// and moves on to Finish, unless the return to the foreground has started a new check first.
void UpdateProcedure::applicationWillResignActive() {
  if (m_Status == STATUS_UPDATE && !_facade->isFinish()) _facade->interrupt(0);
}

void UpdateProcedure::Init() {
  std::printf("start init\n");
  std::fflush(stdout);
  parseMessageDictionary();
  // The progress object gets a raw pointer to this lock, so the lock is created first.
  _progressLock = std::make_unique<orvek::OrvekMutex>();
  _progress = std::make_unique<UpdateProgress>(_progressLock.get());
  _facade->setProgressCallBack(_progress.get());
  m_needUpdate = 0;
  connectCount = 0;
  checkConnectCount = 0;
  m_updateSuccess = false;
  m_Status = STATUS_CHECK;
  uiEventPushBack(UI_EVENT_INIT, "", MSG_NONE);
}

// The file has no keys: line order alone assigns the ids, the first line being MSG_CONNECTION_LOST
// and the next lines the ids that follow. A missing or short file leaves the remaining ids without
// text, and getMessage then returns an empty string. The file name is appended directly, so the
// directory must end in a separator.
void UpdateProcedure::parseMessageDictionary() {
  std::ifstream in(std::string(_facade->getDocDirectory()) + kDictionaryFile);
  for (int id = MSG_CONNECTION_LOST; id <= MSG_DOWNLOAD_FAILED && in; ++id) {
    std::string line;
    if (!std::getline(in, line)) break;
    dropEnter(line);
    _dictionary.emplace(id, line);
  }
}

void UpdateProcedure::dropEnter(std::string& text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
}

void UpdateProcedure::uiEventPushBack(UPDATE_UI_EVENT kind, const std::string& text, MESSAGETYPE id) {
  _events.push_back(PushUpdateEvent{kind, text, id});
}

// A successful lookup also records the id in lastMessageType, which the stop events send along
// with their text. An unknown id leaves the earlier value in place.
std::string UpdateProcedure::getMessage(MESSAGETYPE id) {
  auto it = _dictionary.find(id);
  if (it == _dictionary.end()) return "";
  lastMessageType = id;
  return it->second;
}

void UpdateProcedure::gameUpdateFromBackground(const std::string& text) {
  uiEventPushBack(UI_EVENT_STOPPED, text, static_cast<MESSAGETYPE>(lastMessageType));
  m_Status = STATUS_STOPPED;
}

void UpdateProcedure::notUpdateFromBackground(const std::string& text) {
  uiEventPushBack(UI_EVENT_STOPPED, text, static_cast<MESSAGETYPE>(lastMessageType));
  m_Status = STATUS_STOPPED;
}

void UpdateProcedure::resUpdateFromBackground(const std::string&) {
  downloadsSeen = 0;
  installsSeen = 0;
  // Taken before the worker starts, so that followWorker can subtract the installs of earlier runs
  // and miss none of this one.
  installsBefore = _progress->getInstallCount();
  _facade->doUpdate(true);
  m_Status = STATUS_UPDATE;
  uiEventPushBack(UI_EVENT_DOWNLOAD_START, "", MSG_DOWNLOAD_STARTED);
}

void UpdateProcedure::addCheckConnectCount(const std::string& text) {
  checkConnectCount += 1;
  if (checkConnectCount < kMaxRetries) {
    m_Status = STATUS_CHECK;
    uiEventPushBack(UI_EVENT_CHECK_STATUS, "", MSG_CHECK_RETRY);
  } else {
    // The stop is queued before the give-up message, which leaves MSG_CHECK_GAVE_UP as the newest
    // event.
    notUpdateFromBackground(text);
    uiEventPushBack(UI_EVENT_CHECK_STATUS, "", MSG_CHECK_GAVE_UP);
  }
}

void UpdateProcedure::addConnectCount(const std::string& text) {
  connectCount += 1;
  if (connectCount < kMaxRetries) {
    // The retry goes through a whole new check, which starts the download again if resources are
    // still missing.
    m_Status = STATUS_CHECK;
  } else {
    notUpdateFromBackground(text);
  }
}

void UpdateProcedure::Tick() {
  switch (m_Status) {
    case STATUS_CHECK: Check(); break;
    case STATUS_UPDATE: Update(); break;
    case STATUS_FINISH: Finish(); break;
    default: break;
  }
}

void UpdateProcedure::Check() {
  // Having no network counts as a failed check, without spending the engine's timeout on it.
  if (ALSystem::m_spALSystem->getNetworkState() == ALSystem::kNetworkNone) {
    addCheckConnectCount("network do not work!");
    return;
  }
  // Blocks the thread that calls Tick until the engine has its answer.
  int r = _facade->isNeedUpdate(g_checkTimeoutMs);
  m_needUpdate = r;
  bool newerApp = orvek::newerApp(r);
  bool newerRes = orvek::newerResources(r);
  if (newerApp || newerRes) {
    if (!updateFoundSent) {
      uiEventPushBack(UI_EVENT_CHECK_STATUS, "", newerApp ? MSG_APP_UPDATE_FOUND : MSG_RES_UPDATE_FOUND);
      updateFoundSent = true;
    }
    // Until isUpdate is set the status stays STATUS_CHECK, so each Tick checks again, while
    // updateFoundSent keeps the announcement to a single event.
    if (!isUpdate) return;
  }
  if (r == orvek::kNothingToUpdate) {
    uiEventPushBack(UI_EVENT_CHECK_STATUS, "", MSG_NOTHING_TO_UPDATE);
    m_Status = STATUS_FINISH;
  } else if (newerApp) {
    // Tested before the resources, so a newer application stops the procedure and no resources are
    // downloaded.
    gameUpdateFromBackground(getMessage(MSG_APP_UPDATE_TEXT));
  } else if (newerRes) {
    resUpdateFromBackground("");
  } else if (r == orvek::kDeviceVersionRefused) {
    // The stop goes first so that 10011 is the newest event: the caller reacts to it, and it
    // would never see it behind a stop that carries no message id.
    notUpdateFromBackground(getMessage(MSG_DEVICE_VERSION_BAD));
    uiEventPushBack(UI_EVENT_CHECK_STATUS, "", MSG_DEVICE_VERSION_BAD);
  } else if (r == orvek::kCheckBusy) {
    uiEventPushBack(UI_EVENT_CHECK_STATUS, "", MSG_DOWNLOAD_STARTED);
    notUpdateFromBackground("has a update running!");
  } else if (r == orvek::kServerVersionFailed) {
    addCheckConnectCount(getMessage(MSG_CONNECTION_LOST));
  } else if (r == orvek::kWorkFolderNoSpace || r == orvek::kWorkFolderNoInodes) {
    // Told as a download stopped for lack of room is: the player's remedy is the same.
    uiEventPushBack(UI_EVENT_STOPPED, getMessage(MSG_NO_SPACE_TEXT), MSG_NO_SPACE_TEXT);
    m_Status = STATUS_STOPPED;
  } else if (r == orvek::kWorkFolderNotWritable) {
    uiEventPushBack(UI_EVENT_STOPPED, "", MSG_VERSION_NOT_WRITTEN);
    m_Status = STATUS_STOPPED;
  }
  // Any answer other than a failed fetch breaks the row of failures.
  if (r != orvek::kServerVersionFailed) checkConnectCount = 0;
}

// Replays the worker's counters as events in the order the steps happened, however many passed
// since the last call. With 2 downloads and 1 install counted and none seen yet, it passes the
// first download silently, then queues MSG_INSTALLING, then MSG_DOWNLOAD_STARTED for the second.
void UpdateProcedure::followWorker() {
  const int downloads = _progress->getCurNumber();
  const int installs = _progress->getInstallCount() - installsBefore;
  // Each version is downloaded, then installed.
  while (downloadsSeen < downloads || installsSeen < installs) {
    if (installsSeen < downloadsSeen && installsSeen < installs) {
      ++installsSeen;
      uiEventPushBack(UI_EVENT_CHECK_STATUS, "", MSG_INSTALLING);
    } else if (downloadsSeen < downloads) {
      // The first download's start was told when it was started.
      if (++downloadsSeen > 1) uiEventPushBack(UI_EVENT_DOWNLOAD_START, "", MSG_DOWNLOAD_STARTED);
    } else {
      // The worker may move on between the two counter reads, so an install can show up before its
      // download. It is left for a later call; without the break the loop would never end.
      break;
    }
  }
}

void UpdateProcedure::Update() {
  if (m_needUpdate < 1) {
    m_Status = STATUS_STOPPED;
    return;
  }
  // Read before the worker's steps, so that the steps of a worker that has finished are all told.
  const bool finished = _facade->isFinish();
  followWorker();
  const int copyTotal = _progress->getCopyTotalNum();
  // Once there are entries to install, the percentage follows their count instead of the
  // downloaded size.
  const bool installing = copyTotal > 0;
  float current = installing ? static_cast<float>(_progress->getCopyCurNum()) : _progress->getCurSize();
  float total = installing ? static_cast<float>(copyTotal) : _progress->getTotalSize();
  if (total == 0.0f) total = 1.0f;
  // The sizes come from the server; whatever they were, the percentage stays a percentage.
  float percent = current / total * 100.0f;
  // NaN is the one value unequal to itself, and std::clamp would let it through, so it becomes 0.
  // A current size of 5 against a total of 4 gives 125 and is shown as 100.
  m_Percent = percent == percent ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
  if (finished) m_Status = STATUS_FINISH;
}

void UpdateProcedure::Finish() {
  int s = _progress->getFinishState();
  finishState = s;
  std::string text;
  switch (s) {
    case orvek::kUpdateDone: text = "update result: success!"; break;
    case orvek::kConnectionDropped: text = getMessage(MSG_CONNECTION_LOST); break;
    case orvek::kNoSpace:
    case orvek::kNoInodes: text = getMessage(MSG_NO_SPACE_TEXT); break;
    case orvek::kInterrupted: text = getMessage(MSG_DOWNLOAD_FAILED); break;
    default: text = "update result: not defined error or finished state: " + std::to_string(s); break;
  }
  // Only dropped connections in a row add up towards kMaxRetries.
  if (s != orvek::kConnectionDropped) connectCount = 0;
  // A check that found nothing new also arrives here without a download, so it counts as success
  // whatever finish state the progress object holds.
  if (s == orvek::kUpdateDone || m_needUpdate == orvek::kNothingToUpdate) {
    m_updateSuccess = true;
    uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_UPDATE_SUCCESS);
    return;
  }
  switch (s) {
    case orvek::kVersionNotWritten:
    case orvek::kFolderNotWritable: uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_VERSION_NOT_WRITTEN); break;
    case orvek::kArchiveMismatch: uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_ARCHIVE_MISMATCH); break;
    case orvek::kChecksumWrongTypes:
    case orvek::kChecksumNotJson: uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_CHECKSUM_BAD); break;
    case orvek::kChecksumNotFetched: uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_CHECKSUM_NOT_FETCHED); break;
    case orvek::kArchiveNotFound: uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_ARCHIVE_NOT_FOUND); break;
    case orvek::kConnectionTimedOut: uiEventPushBack(UI_EVENT_DOWNLOAD_FINISH, "", MSG_CONNECTION_LOST); break;
    // Of the failures, only this one can lead to another check; a timeout is reported at once.
    case orvek::kConnectionDropped: addConnectCount(text); break;
    // The client ends the update on 10004 as a lack of room, which the text alone would not tell.
    case orvek::kNoSpace:
    case orvek::kNoInodes: uiEventPushBack(UI_EVENT_STOPPED, text, MSG_NO_SPACE_TEXT); break;
    default: uiEventPushBack(UI_EVENT_STOPPED, text, MSG_DOWNLOAD_FAILED); break;
  }
}

void UpdateProcedure::setAppRoot(const char* root) { _facade->setAppPath(root); }

void UpdateProcedure::SetResReq(const std::string& url) { _facade->setUpdateServerRequest(url.c_str()); }

void UpdateProcedure::setResFormat(const std::string& format) { _facade->setResFormat(format); }

// Joins the system's document directory and the folder with exactly one added separator when none
// is there: "/data/app" and "res" give "/data/app/res". Without a system object the path starts at
// "/". The engine refuses both settings while a check or download runs, and Init reads the message
// file from the directory set by then.
void UpdateProcedure::setAppWorkDir(const std::string& folder) {
  std::string dir;
  if (ALSystem::m_spALSystem) dir = ALSystem::m_spALSystem->getAppDocumentDirectory();
  if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
  dir += folder;
  _facade->setAppDirectory(dir.c_str());
  _facade->setDocDirectory(dir.c_str());
}

/*
 * Keeps the update worker's latest numbers so that another thread can read them: the callback
 * methods store values under the shared lock, and each getter copies one out under it. Two getters
 * called in a row take the lock twice, so their values may come from different reports.
 */
#include "OrvekResUpdate/UpdateProgress.h"

#include <mutex>

using Guard = std::lock_guard<orvek::OrvekMutex>;

UpdateProgress::UpdateProgress(orvek::OrvekMutex* lock) : _lock(lock) {}

void UpdateProgress::newProgress(int totalCount, int currentNumber, float totalSize, float currentSize) {
  Guard g(*_lock);
  _totalCount = totalCount;
  _curNumber = currentNumber;
  _totalSize = totalSize;
  _curSize = currentSize;
}

void UpdateProgress::delProgress() {}

void UpdateProgress::update(int speed, float currentSize) {
  Guard g(*_lock);
  _speed = speed;
  _curSize = currentSize;
}

void UpdateProgress::copyUpdate(int total, int current) {
  Guard g(*_lock);
  // An install is counted only as the total goes from zero to positive, so the closing (0, 0) must
  // arrive between two installs: (10, 0), (10, 5), (0, 0), (4, 0) counts two.
  if (_copyTotal == 0 && total > 0) ++_installs;
  _copyTotal = total;
  _copyCurrent = current;
}

void UpdateProgress::finish(int state) {
  Guard g(*_lock);
  _finishState = state;
}

void UpdateProgress::getGameDirectory(std::string& path) {
  size_t sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return;
  // A dot in the last component marks it as a file name: "/data/app/base.apk" becomes "/data/app",
  // while "/data/app" stays whole.
  if (path.find('.', sep) != std::string::npos) path.erase(sep);
}

void UpdateProgress::getDocument(std::string&) {}

int UpdateProgress::getSurplusRom() { return 6553500; }

int UpdateProgress::getCurNumber() {
  Guard g(*_lock);
  return _curNumber;
}

int UpdateProgress::getSpeed() {
  Guard g(*_lock);
  return _speed;
}

float UpdateProgress::getTotalSize() {
  Guard g(*_lock);
  return _totalSize;
}

float UpdateProgress::getCurSize() {
  Guard g(*_lock);
  return _curSize;
}

int UpdateProgress::getFinishState() {
  Guard g(*_lock);
  return _finishState;
}

int UpdateProgress::getCopyTotalNum() {
  Guard g(*_lock);
  return _copyTotal;
}

int UpdateProgress::getCopyCurNum() {
  Guard g(*_lock);
  return _copyCurrent;
}

int UpdateProgress::getInstallCount() {
  Guard g(*_lock);
  return _installs;
}

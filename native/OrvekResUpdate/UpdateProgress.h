#pragma once
#include "OrvekResUpdate/OrvekMutex.h"
#include "OrvekResUpdate/ProgressCallBack.h"

// The counters the update worker hands to the procedure's ticks; every access holds the lock.
class UpdateProgress : public orvek::ProgressCallBack {
 public:
  static constexpr int kRunning = 32;  // finish state until the download reported its end

  explicit UpdateProgress(orvek::OrvekMutex* lock);

  using orvek::ProgressCallBack::update;
  void newProgress(int totalCount, int currentNumber, float totalSize, float currentSize) override;
  void delProgress() override;
  void update(int speed, float currentSize) override;
  void copyUpdate(int total, int current) override;
  void finish(int state) override;
  void getGameDirectory(std::string& path) override;
  void getDocument(std::string& path) override;
  int getSurplusRom() override;
  int getCurNumber() override;

  int getSpeed();
  float getTotalSize();
  float getCurSize();
  int getFinishState();
  // The copy counters tell the install of an archive: copyUpdate(total, 0) as it begins,
  // (total, done) as it goes, (0, 0) when it has ended.
  int getCopyTotalNum();
  int getCopyCurNum();
  // How many installs have begun.
  int getInstallCount();

 private:
  orvek::OrvekMutex* _lock;
  int _speed = 0;
  int _totalCount = 0;
  float _totalSize = 0.0f;
  float _curSize = 0.0f;
  int _curNumber = 0;
  int _finishState = kRunning;
  int _copyTotal = 0;
  int _copyCurrent = 0;
  int _installs = 0;
};

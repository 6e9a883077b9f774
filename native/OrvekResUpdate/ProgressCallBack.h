/*
 * Declares the callbacks through which an update reports to its host; all but the three-argument
 * update must be implemented.
 */
#pragma once
#include <string>

namespace orvek {

// What the update engine reports while it downloads; implemented by UpdateProgress.
class ProgressCallBack {
 public:
  virtual ~ProgressCallBack() = default;
  virtual void newProgress(int totalCount, int currentNumber, float totalSize, float currentSize) = 0;
  virtual void delProgress() = 0;
  virtual void update(int state, int value, const char* info);
  virtual void update(int speed, float currentSize) = 0;
  // An install counts every entry twice, unpacked and then moved: 10 entries make total 20, and
  // current never passes total.
  virtual void copyUpdate(int total, int current) = 0;
  virtual void finish(int state) = 0;
  virtual void getGameDirectory(std::string& path) = 0;
  virtual void getDocument(std::string& path) = 0;
  virtual int getSurplusRom() = 0;
  virtual int getCurNumber() = 0;
};

}  // namespace orvek

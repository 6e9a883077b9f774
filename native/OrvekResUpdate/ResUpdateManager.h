/*
 * Declares a single-instance front for the update engine, which is only forward-declared so that
 * users of this header do not include the engine's.
 */
#pragma once
#include <string>

#include "OrvekResUpdate/ProgressCallBack.h"
#include "OrvekResUpdate/Singleton.h"

namespace orvek {

class UpdateModule;

// The facade the update procedure talks to; it owns the update engine.
class ResUpdateManager : public Singleton<ResUpdateManager> {
 public:
  ResUpdateManager();
  ~ResUpdateManager();

  int isNeedUpdate(unsigned long timeoutMs);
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

 private:
  // Owned by the manager; Singleton deletes copying, so no two managers can delete the same
  // engine.
  UpdateModule* _engine;
};

}  // namespace orvek

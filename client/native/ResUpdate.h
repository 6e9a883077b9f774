#pragma once
#include <string>

// The scripts' declarations of the resource updater's C functions; all on the main thread.
// Tests may route the calls to a stand-in updater; an engine reset routes them back.
class ResUpdate {
 public:
  enum Event : int {
    None = -1,
    NotEnoughSpace = 10004,
    UpdateFailed = 10005,
    Finished = 10010,
    VersionCheckFailed = 10011,
  };

  static void InitUpdate();
  static void SetAppWorkDir(const std::string& dir);
  static void SetResourceUrl(const std::string& url);
  static void SetResourceFormat(const std::string& format);
  static void SetAppRoot(const std::string& root);
  static void SetIsUpdate(bool allow);
  static void UpdateTick();
  static int GetPercent();
  static int GetPushEventType();
  static void ExitUpdate();
  // Whether an update runs, from InitUpdate to ExitUpdate: its checks and downloads are requests
  // the game waits on.
  static bool Running();

  // The functions the calls go to; the native updater's by default.
  struct Functions {
    void (*InitUpdate)();
    void (*SetAppWorkDir)(const char*);
    void (*SetResourceUrl)(const char*);
    void (*SetResourceFormat)(const char*);
    void (*SetAppRoot)(const char*);
    void (*SetIsUpdate)(bool);
    void (*UpdateTick)();
    int (*GetPercent)();
    int (*GetPushEventType)();
    void (*ExitUpdate)();
  };
  static Functions NativeFunctions();
  static void SetFunctionsForTests(const Functions& functions);
};

#pragma once
#include <string>
#include <string_view>

// The scripts' declarations of the resource updater's C functions; all on the main thread.
// Tests may route the calls to a stand-in updater; an engine reset routes them back.
class ResUpdate {
 public:
  // The updater's message ids, as GetPushEventType gives the newest.
  enum Event : int {
    None = -1,
    ConnectionLost = 10001,
    AppUpdateNeeded = 10002,
    NotEnoughSpace = 10004,
    UpdateFailed = 10005,
    AppUpdateFound = 10007,
    ResourcesFound = 10008,
    DownloadStarted = 10009,
    Finished = 10010,
    VersionCheckFailed = 10011,
    ChecksumNotFetched = 10012,
    ChecksumUnreadable = 10013,
    ArchiveNotFound = 10015,
    ArchiveMismatch = 10016,
    VersionNotWritten = 10017,
    NothingToUpdate = 10018,
    CheckGivenUp = 10019,
    CheckRetried = 10020,
    // A downloaded archive is being installed (GetPercent is the install's): it is waited for
    // whatever the caller's time limit, since a stop would leave the files it changes mixed.
    Installing = 10021,
  };
  // What an event means, in a few words for the player; "an unknown event" for other ids.
  static std::string_view EventMeaning(int event);
  // The updater's own text for an event from the dictionary shipped with the client (its lines
  // give 10001 to 10005); empty when it holds none.
  static constexpr std::string_view DictionaryFile = "updater/downloadDictionary.cfg";
  static std::string DictionaryText(int event);
  // Whether a version file is one the updater can read as the installed version.
  static bool UsableVersionFile(const std::string& path);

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

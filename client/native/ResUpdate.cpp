/*
 * Passes the scripts' updater calls through a replaceable table of C function pointers and
 * explains the updater's event ids. The table and the running flag live in one state, which an
 * engine reset puts back to the native functions and not running. InitUpdate and ExitUpdate
 * bracket an update and turn the flag on and off. The event texts come either from the switch here
 * or from the dictionary file.
 */
#include "native/ResUpdate.h"

#include <filesystem>
#include <fstream>

#include "OrvekResUpdate/ResUpdate.h"
#include "OrvekResUpdate/UpdateModule.h"
#include "engine/Application.h"
#include "engine/Reset.h"

namespace {

// The defaults are the reset state, so assigning an empty State is the whole reset.
struct State {
  ResUpdate::Functions functions = ResUpdate::NativeFunctions();
  bool running = false;
};

State& Current() {
  static State state = [] {
    // Registered inside the static's initialiser, so once. The hook calls Current() itself and may
    // therefore run only after this initialiser has returned.
    eng::OnReset([] { Current() = {}; });
    return State{};
  }();
  return state;
}

}  // namespace

// The order must match the members of Functions: several share a signature, so a swapped pair
// would still compile. The leading :: picks the C functions; without it the names would mean this
// class's own methods, which call back through the table.
ResUpdate::Functions ResUpdate::NativeFunctions() {
  return {&::InitUpdate,  &::SetAppWorkDir, &::SetResourceUrl, &::SetResourceFormat, &::SetAppRoot,
          &::SetIsUpdate, &::UpdateTick,    &::GetPercent,     &::GetPushEventType,  &::ExitUpdate};
}

void ResUpdate::SetFunctionsForTests(const Functions& functions) { Current().functions = functions; }

void ResUpdate::InitUpdate() {
  // Set before the call, so code the updater runs inside InitUpdate already sees Running() as
  // true.
  Current().running = true;
  Current().functions.InitUpdate();
}
void ResUpdate::SetAppWorkDir(const std::string& dir) { Current().functions.SetAppWorkDir(dir.c_str()); }
void ResUpdate::SetResourceUrl(const std::string& url) { Current().functions.SetResourceUrl(url.c_str()); }
void ResUpdate::SetResourceFormat(const std::string& format) { Current().functions.SetResourceFormat(format.c_str()); }
void ResUpdate::SetAppRoot(const std::string& root) { Current().functions.SetAppRoot(root.c_str()); }
void ResUpdate::SetIsUpdate(bool allow) { Current().functions.SetIsUpdate(allow); }
void ResUpdate::UpdateTick() { Current().functions.UpdateTick(); }
int ResUpdate::GetPercent() { return Current().functions.GetPercent(); }
int ResUpdate::GetPushEventType() { return Current().functions.GetPushEventType(); }
void ResUpdate::ExitUpdate() {
  Current().running = false;
  Current().functions.ExitUpdate();
}
bool ResUpdate::Running() { return Current().running; }

std::string_view ResUpdate::EventMeaning(int event) {
  // Event has a fixed underlying type, so any int may be cast to it; an id without a case, such as
  // 10003, leaves the switch and gets the last text.
  switch (static_cast<Event>(event)) {
    case None: return "no event from the updater";
    case ConnectionLost: return "the connection was lost";
    case AppUpdateNeeded: return "a newer version of the game is needed";
    case NotEnoughSpace: return "not enough free space";
    case UpdateFailed: return "the download failed or was interrupted";
    case AppUpdateFound: return "a newer version of the game exists";
    case ResourcesFound: return "newer resources exist";
    case DownloadStarted: return "the download started, or another update was running";
    case Finished: return "the update finished";
    case VersionCheckFailed: return "the installed version file is unusable, or newer than the server's";
    case ChecksumNotFetched: return "the checksum file could not be fetched";
    case ChecksumUnreadable: return "the checksum file could not be read";
    case ArchiveNotFound: return "the archive is not on the server";
    case ArchiveMismatch: return "the downloaded archive failed its MD5 check";
    case VersionNotWritten: return "the installed resources or their version file could not be written";
    case NothingToUpdate: return "nothing to update";
    case CheckGivenUp: return "the version check failed four times and was given up";
    case CheckRetried: return "the version check failed and is tried again";
    case Installing: return "the downloaded resources are being installed";
  }
  return "an unknown event";
}

std::string ResUpdate::DictionaryText(int event) {
  if (event < ConnectionLost || event > UpdateFailed) return {};
  std::ifstream in(std::filesystem::path(eng::Application::resourcesPath()) / DictionaryFile);
  std::string line;
  // Line n of the file belongs to id 10000 + n: for 10004 four lines are read and the fourth stays
  // in line. A missing or short file ends in the empty text.
  for (int id = ConnectionLost; id <= event; ++id) {
    if (!std::getline(in, line)) return {};
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

bool ResUpdate::UsableVersionFile(const std::string& path) {
  orvek::UpdateRU record;
  // The version is looked at only after a successful read, so an unfilled record is not judged.
  return orvek::read_update_ru(path, record) == 1 && orvek::UpdateModule::verify_version(record.version);
}

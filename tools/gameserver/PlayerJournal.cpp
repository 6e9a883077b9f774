/*
 * Replaces several players' files as one change, with all its state in the players folder. Save
 * writes the asides, puts the journal in place by a rename and syncs the folder; that rename
 * divides a change that can be dropped from one that must be completed. RollForward then does the
 * replacing, and Recover runs the same function from the ids it reads back, so it has to work from
 * whatever point an earlier run reached. A leftover journal must be finished before the next Save,
 * which would write over it.
 */
#include "PlayerJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "PlayerFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalName = "change.journal";
constexpr const char* kAsideSuffix = ".new";
constexpr const char* kWritingSuffix = ".tmp";
// The journal's last line: one without it is damaged.
constexpr const char* kJournalEnd = "end";

// The id 0 only completes the path; its file name is cut off again.
fs::path FolderOf(const std::string& dataDir) { return fs::path(PlayerFile::PathOf(dataDir, 0)).parent_path(); }

// For account 42 this is "42.json.new", in the same folder as the file, so the later rename stays
// within one file system.
std::string AsideOf(const std::string& dataDir, int64_t id) { return PlayerFile::PathOf(dataDir, id) + kAsideSuffix; }

// Makes the folder's renames and removals so far durable, so that their order holds after a
// power cut too.
bool SyncFolder(const fs::path& folder, std::string& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) error = "cannot sync " + folder.string();
  return synced;
}

// The ids a journal names; false when it is damaged.
bool ReadJournal(const fs::path& path, std::vector<int64_t>& ids, std::string& error) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A file that cannot be opened gives no lines and so counts as damaged. "42", "57", "end" is
  // whole and names two players.
  bool whole = !lines.empty() && lines.back() == kJournalEnd;
  for (size_t i = 0; whole && i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    int64_t id = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    // Each line must be one positive number and nothing else. After a false return ids may hold
    // part of the list and must not be used.
    whole = ec == std::errc() && ptr == line.data() + line.size() && id > 0;
    ids.push_back(id);
  }
  if (!whole) error = path.string() + ": not a whole journal";
  return whole;
}

// Each aside the journal names replaces its file (one renamed already has none), then the
// journal goes.
bool RollForward(const std::string& dataDir, const std::vector<int64_t>& ids, std::string& error,
                 const PlayerJournal::Step& step) {
  const fs::path folder = FolderOf(dataDir);
  std::error_code ec;
  for (const int64_t id : ids) {
    // The rename swaps the whole file at once, so a reader finds the old content or the new, never
    // a mixture.
    fs::rename(AsideOf(dataDir, id), PlayerFile::PathOf(dataDir, id), ec);
    if (ec == std::errc::no_such_file_or_directory) continue;
    if (ec) {
      error = "cannot replace " + PlayerFile::PathOf(dataDir, id) + ": " + ec.message();
      return false;
    }
    step();
  }
  // The replacements must be durable before the journal goes: otherwise a power cut could keep the
  // removal and lose a rename, and Recover would then delete the aside holding the change.
  if (!SyncFolder(folder, error)) return false;
  // A journal already gone returns false without an error code, which is not a failure.
  if (!fs::remove(folder / kJournalName, ec) && ec) {
    error = "cannot remove " + (folder / kJournalName).string() + ": " + ec.message();
    return false;
  }
  // Were the removal lost in a power cut, the old journal could come back and pick up asides of a
  // later, unfinished change.
  if (!SyncFolder(folder, error)) return false;
  step();
  return true;
}

}  // namespace

PlayerJournal::Outcome PlayerJournal::Save(const std::string& dataDir, const std::vector<const Player*>& players,
                                           std::string& error, const Step& step) {
  const fs::path folder = FolderOf(dataDir);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return Outcome::NotSaved;
  }
  std::vector<std::string> written;
  // Errors are ignored, since Recover removes leftover asides as well.
  const auto drop = [&written] {
    std::error_code ignored;
    for (const std::string& path : written) fs::remove(path, ignored);
  };
  std::vector<int64_t> ids;
  std::string names;
  for (const Player* player : players) {
    const std::string aside = AsideOf(dataDir, player->accountId);
    if (!PlayerFile::WriteFile(aside, PlayerFile::ToText(*player), error)) {
      drop();
      return Outcome::NotSaved;
    }
    written.push_back(aside);
    ids.push_back(player->accountId);
    names += std::to_string(player->accountId) + "\n";
    step();
  }
  const fs::path journal = folder / kJournalName;
  // Written under another name first, so the journal's own name never stands on a half-written
  // list.
  const std::string writing = journal.string() + kWritingSuffix;
  if (!PlayerFile::WriteFile(writing, names + kJournalEnd + "\n", error)) {
    drop();
    return Outcome::NotSaved;
  }
  written.push_back(writing);
  step();
  fs::rename(writing, journal, ec);
  if (ec) {
    error = "cannot put " + journal.string() + " in place: " + ec.message();
    drop();
    return Outcome::NotSaved;
  }
  if (!SyncFolder(folder, error)) {
    // Taken back while no player's file has changed; a journal that stays holds the change.
    if (!fs::remove(journal, ec) && ec) return Outcome::Unfinished;
    // Only once the journal is gone: RollForward takes a missing aside for one already renamed, so
    // a journal without its asides would pass as completed.
    drop();
    return Outcome::NotSaved;
  }
  step();
  // From here a failure is Unfinished, as some files may already be replaced.
  return RollForward(dataDir, ids, error, step) ? Outcome::Saved : Outcome::Unfinished;
}

bool PlayerJournal::Recover(const std::string& dataDir, std::string& error) {
  const fs::path folder = FolderOf(dataDir);
  const fs::path journal = folder / kJournalName;
  std::error_code ec;
  if (fs::exists(journal, ec)) {
    std::vector<int64_t> ids;
    // A damaged journal stops here with every aside still on disk.
    if (!ReadJournal(journal, ids, error) || !RollForward(dataDir, ids, error, [] {})) return false;
  }
  // What is left aside belongs to a change whose journal was never in place.
  std::vector<fs::path> stale;
  const std::string asideEnd = std::string(".json") + kAsideSuffix;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(asideEnd) || name == std::string(kJournalName) + kWritingSuffix) stale.push_back(it->path());
  }
  for (const fs::path& path : stale) fs::remove(path, ec);
  return true;
}

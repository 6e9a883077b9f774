#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace base {

// The one safe file write of the tree, for the client, the updater and the game server alike.
// Replace writes the new content aside to "<path>.tmp" in the same folder, with a write loop that
// takes short writes and interrupted calls, syncs it to the disk, renames it over the path and
// syncs the folder, so that a crash or a failure at any step leaves the old file or the new one
// whole, never a mix. Any thread; two writers of one path at once are the callers' to prevent.
class SafeFile {
 public:
  // The step that failed.
  enum class Step { None, CreateFolder, Open, Write, Sync, Close, Rename, SyncFolder };

  struct Result {
    Step failed = Step::None;
    // What failed, naming the file or folder and the system's reason; empty when written.
    std::string error;
    // Stopped by the caller's beforeRename: the temporary file stays, as a crash would leave it.
    bool stopped = false;

    bool Written() const { return failed == Step::None && !stopped; }
  };

  // Asked after the temporary file is written and synced, before it replaces the path; answering
  // false stops there.
  using BeforeRename = std::function<bool(const std::string& temporaryPath)>;

  static constexpr std::string_view kTemporarySuffix = ".tmp";

  // What Replace does when something it cannot remove stands where the temporary file goes (a
  // folder, say; a file there, a crash's leftover, is always removed first): fail at Step::Open
  // (Fail), or step round it (Avoid) by writing the temporary file as "<path>.tmp.<n>" instead,
  // the first n from 1 to kAvoidingNames where nothing stands once a leftover file there is
  // removed. The obstacle itself is left as it is.
  enum class Obstacle { Fail, Avoid };
  static constexpr int kAvoidingNames = 8;

  // Replaces path's content, creating its folder when missing. On a failure before the rename
  // the temporary file is removed and the old file is untouched; when only the folder's sync
  // fails (Step::SyncFolder) the new content is in place, whole, but may not survive a power cut.
  [[nodiscard]] static Result Replace(const std::string& path, std::string_view content, mode_t mode = 0644,
                                      const BeforeRename& beforeRename = {}, Obstacle obstacle = Obstacle::Fail);
  // Writes content to path (created or truncated; a link there is refused) and syncs it to the
  // disk, for a file another step renames into place. On failure the file is removed.
  [[nodiscard]] static Result WriteSynced(const std::string& path, std::string_view content, mode_t mode = 0644);
  // Makes the renames and removals in the folder so far durable.
  [[nodiscard]] static Result SyncFolder(const std::string& folder);
};

}  // namespace base

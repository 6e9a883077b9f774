#pragma once
#include <functional>
#include <string>

// File-system helpers of the updater.
namespace orvek {

// 0 when the path is a folder already or was created; -1 when it exists as something else or
// cannot be created.
[[nodiscard]] int orvek_mkdir(const char* path);
// Creates every folder along the path; stops at the first failure and returns it.
int orvek_mkpath(const char* path);
// Removes a file or an empty folder; the system's result.
[[nodiscard]] int orvek_remove(const char* path);
// Clears the path for a file of the updater's own: whatever stands there and is not a plain file
// (a folder with all it holds, a link, not what it points to) is removed. False when something
// stays.
[[nodiscard]] bool orvek_clear_for_file(const std::string& path);
// Writes the text to path and flushes it to disk; false when any step fails. Whatever stands at
// the path is cleared first (orvek_clear_for_file).
[[nodiscard]] bool orvek_write_synced(const std::string& path, const std::string& content);
// Writes the text to path through a temporary file in the same folder, flushed to disk and
// renamed over the target, the folder synced after, so a reader sees either the old or the whole
// new content; false when any step fails. Whatever stands at the path or at the temporary file's
// is cleared first (orvek_clear_for_file).
[[nodiscard]] bool orvek_write_atomic(const std::string& path, const std::string& content);
// Renames from over to (a file over a file, or onto a free path); false when the system refuses.
// Every rename of an install goes through here.
[[nodiscard]] bool orvek_rename(const std::string& from, const std::string& to);

// Where a kill would cut an install short: before each of its renames ("rename", the target)
// and before its archive leaves the cache ("clean", the archive). Tests stand in for a kill by
// throwing from the hook, which stops the install right there; nothing is set otherwise.
using FaultHook = std::function<void(const char* step, const std::string& path)>;
void setFaultHookForTests(FaultHook hook);
void faultPoint(const char* step, const std::string& path);

}  // namespace orvek

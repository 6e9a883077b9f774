#pragma once
#include <string>

// File-system helpers of the updater.
namespace orvek {

// 0 when the path is a folder already or was created; -1 when it exists as something else or
// cannot be created.
int orvek_mkdir(const char* path);
// Creates every folder along the path; stops at the first failure and returns it.
int orvek_mkpath(const char* path);
// Removes a file or an empty folder; the system's result.
int orvek_remove(const char* path);
// Writes the text to path and flushes it to disk; false when any step fails.
bool orvek_write_synced(const std::string& path, const std::string& content);
// Writes the text to path through a temporary file in the same folder, flushed to disk and
// renamed over the target, so a reader sees either the old or the whole new content.
bool orvek_write_atomic(const std::string& path, const std::string& content);

}  // namespace orvek

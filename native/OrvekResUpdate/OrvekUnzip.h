#pragma once
#include <atomic>

namespace orvek {

// Unpacks a zip archive into destFolder, entry by entry, streaming each file in blocks.
// Entries with an absolute path, a "." or ".." component, a backslash, a control character, a
// name longer than 259 bytes, or a link or other special file refuse the whole archive, so that
// nothing lands outside destFolder. Missing parent folders are created.
// A set interrupt flag stops it between blocks.
// 0 on success; -1 when the archive cannot be opened, is refused, an entry fails or it was
// interrupted.
int createDirFromZip(const char* destFolder, const char* archivePath, const std::atomic<bool>* interrupt = nullptr);

}  // namespace orvek

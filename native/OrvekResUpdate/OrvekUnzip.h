#pragma once

namespace orvek {

// Unpacks a zip archive into destFolder, entry by entry, streaming each file in blocks.
// Entries with an absolute path, a "." or ".." component, a backslash, a control character, a
// name longer than 259 bytes, or a link or other special file refuse the whole archive, so that
// nothing lands outside destFolder. Missing parent folders are created.
// 0 on success; -1 when the archive cannot be opened, is refused, or an entry fails.
int createDirFromZip(const char* destFolder, const char* archivePath);

}  // namespace orvek

#pragma once

namespace orvek {

// What the update engine's check (isNeedUpdate) and download (doUpdate, and the finish state the
// progress callback gets) return. The check and the download share a few numbers that mean
// different things; each name says which of the two it belongs to. The update procedure turns
// each result into the event the caller polls.
enum UpdateResult : int {
  // The check.
  kNothingToUpdate = 0,
  // A newer application version, for the server's letter a (the player can update), l (should)
  // or n (must).
  kNewerAppCan = 1,
  kNewerAppShould = 3,
  kNewerAppMust = 5,
  // Newer resources, for the letters a, l and n.
  kNewerResourcesCan = 2,
  kNewerResourcesShould = 4,
  kNewerResourcesMust = 6,
  // The server's version file was not fetched or is not readable.
  kServerVersionFailed = -1,
  // Another check or download is running.
  kCheckBusy = -2,
  // The device's version file is missing or unreadable, the device's application or resource
  // version is newer than the server's, the server's letter is none of a, l and n, or the
  // server's version cannot be reached from the device's one version at a time.
  kDeviceVersionRefused = -3,
  // The work folder or its cache cannot be written (a read-only data folder, say): nothing could
  // be kept, so the server is not asked.
  kWorkFolderNotWritable = -4,
  // The file system of the work folder has no room for the updater's own small files: too few
  // free bytes, or too few free inodes.
  kWorkFolderNoSpace = -5,
  kWorkFolderNoInodes = -6,

  // The download.
  kUpdateDone = 0,
  // Stopped by interrupt, during a transfer, the unpack or the moves.
  kInterrupted = -1,
  // Not enough free bytes: the space check before an archive or before its install, or a write
  // the disk refused.
  kNoSpace = -2,
  // No step of this engine returns it; the procedure takes it as a connection lost and checks
  // again.
  kConnectionDropped = -3,
  // The socket did not become writable within the time-out, or the first receive failed.
  kConnectionTimedOut = -20002,
  // The reply has neither status 200 nor 206, or a negative Content-Length.
  kArchiveNotFound = -20003,
  // The archive file cannot be opened for appending.
  kArchiveNotOpened = -20004,
  // Interrupted between two received blocks.
  kReceiveInterrupted = -20005,
  // The received length differs from the Content-Length.
  kLengthMismatch = -20006,
  // Any other connection failure.
  kConnectionFailed = -20007,
  // The checksum file was not fetched.
  kChecksumNotFetched = -30001,
  // The checksum file is not readable JSON.
  kChecksumNotJson = -30002,
  // The checksum file's members are of the wrong type.
  kChecksumWrongTypes = -30003,
  // The archive's MD5 differs from the checksum file's.
  kArchiveMismatch = -40001,
  // The device version file cannot be written.
  kVersionNotWritten = -40002,
  // The archive was refused (an entry outside the work folder or on the updater's own files, a
  // link, an end record its directory disagrees with) or could not be unpacked, or its files could
  // not be moved into place for a reason other than those below.
  kUnpackFailed = -40003,
  // Not enough free inodes (file slots) for the install, before it or while it ran.
  kNoInodes = -40004,
  // A folder the install writes to cannot be written.
  kFolderNotWritable = -40005,
};

// Whether a check's result tells of a newer application version.
constexpr bool newerApp(int result) {
  return result == kNewerAppCan || result == kNewerAppShould || result == kNewerAppMust;
}
// Whether a check's result tells of newer resources.
constexpr bool newerResources(int result) {
  return result == kNewerResourcesCan || result == kNewerResourcesShould || result == kNewerResourcesMust;
}

}  // namespace orvek

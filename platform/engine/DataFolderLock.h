#pragma once
#include <string>

namespace eng {

// One client to a data folder at a time: an exclusive lock (flock) on "<folder>/client.lock",
// held while the object lives. The system lets the lock go however the process ends, a kill
// included, so the file a killed client leaves never keeps a later start out. The file holds the
// holder's process id, for the message of a start that finds the folder in use.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "client.lock";

  enum class Outcome { Taken, InUse, Failed };
  struct Result {
    Outcome outcome = Outcome::Failed;
    // InUse: the holder's process id as its file gives it (empty when unknown); Failed: the
    // system's reason and the step that failed.
    std::string detail;
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the folder's lock without waiting; a second Take while held answers Taken again.
  [[nodiscard]] Result Take(const std::string& folder);
  bool Held() const { return fd_ >= 0; }
  // Lets the lock go (the file stays).
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace eng

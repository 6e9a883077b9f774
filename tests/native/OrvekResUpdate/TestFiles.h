#pragma once
#include <string>
#include <vector>

// Small file helpers shared by the updater's tests.
struct ZipEntry {
  std::string name;
  std::string data;
  bool symlink = false;  // stored as a Unix link whose target is data
};

// A real zip archive (deflated entries) built with minizip's writer; past 65534 entries with the
// zip64 end records other writers add.
std::string BuildZip(const std::vector<ZipEntry>& entries);
// Bytes that do not compress, the same for the same size and seed.
std::string Noise(size_t size, unsigned seed = 1);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);
// Every path below root, relative, sorted.
std::vector<std::string> ListTree(const std::string& root);

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

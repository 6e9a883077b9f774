/*
 * Makes a throwaway home folder on disk when a path is first asked for and derives the other paths
 * from it. The string in HomePath is the shared state: empty means no folder yet, as after the
 * engine's reset.
 */
#include "ios/AppFolders.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/Reset.h"

namespace ios {
namespace {

namespace fs = std::filesystem;

std::string& HomePath() {
  // The initialiser runs once, so the reset hook is registered once however often the path is
  // read.
  static std::string path = [] {
    eng::OnReset([] {
      std::error_code ignored;
      if (!HomePath().empty()) fs::remove_all(HomePath(), ignored);
      HomePath().clear();
    });
    return std::string();
  }();
  return path;
}

}  // namespace

std::string AppFolders::Home() {
  std::string& home = HomePath();
  // A home that has vanished from disk is replaced too, under a new name.
  if (!home.empty() && fs::is_directory(home)) return home;
  std::string pattern = (fs::temp_directory_path() / "ios-home-XXXXXX").string();
  // mkdtemp writes the real name over the X's in pattern itself.
  if (!mkdtemp(pattern.data())) return home;
  home = pattern;
  std::error_code ignored;
  for (const char* sub : {"Documents", "Library", "tmp", kBundleName})
    fs::create_directories(fs::path(home) / sub, ignored);
  return home;
}

std::string AppFolders::Documents() { return Home() + "/Documents"; }
std::string AppFolders::Library() { return Home() + "/Library"; }
std::string AppFolders::Temporary() { return Home() + "/tmp/"; }
std::string AppFolders::Bundle() { return Home() + "/" + kBundleName; }

std::string AppFolders::BundlePathForResource(const std::string& fileName) {
  // A slash or ".." could lead out of the bundle folder.
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..") return "";
  const fs::path path = fs::path(Bundle()) / fileName;
  std::error_code error;
  return fs::is_regular_file(path, error) ? path.string() : "";
}

}  // namespace ios

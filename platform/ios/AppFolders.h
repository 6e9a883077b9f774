#pragma once
#include <string>

namespace ios {

// The application's sandbox: a home folder made fresh under the system's temporary folder on
// first use, holding Documents, Library, tmp and the read-only bundle "Game.app". Paths come as
// the system gives them: the temporary folder with a trailing "/", the others without. An
// engine reset removes the tree; the next use makes a new one.
class AppFolders {
 public:
  static constexpr const char* kBundleName = "Game.app";
  static constexpr const char* kBundleIdentifier = "com.game.client";

  static std::string Home();
  static std::string Documents();
  static std::string Library();
  static std::string Temporary();
  static std::string Bundle();
  // The bundle's file of that whole name (extension included), or "" when there is none.
  static std::string BundlePathForResource(const std::string& fileName);
};

}  // namespace ios

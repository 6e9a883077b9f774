/*
 * Looks the file up in the bundle before parsing; an empty path means not found.
 */
#include "ALSystemLib/ALSystemConfig.h"

#include "ios/AppFolders.h"

std::optional<ios::PropertyList::Dictionary> ALSystemConfig::Read() {
  const std::string path = ios::AppFolders::BundlePathForResource(kFileName);
  if (path.empty()) return std::nullopt;
  return ios::PropertyList::ReadFile(path);
}

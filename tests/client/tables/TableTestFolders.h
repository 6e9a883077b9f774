#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Points the engine at a fresh data folder (and, unless the sample data is wanted, a fresh
// resources folder), forgets every loaded table and mutes the log echo; undoes it all at the end.
class TableTestFolders {
 public:
  enum class Resources { Sample, Empty };

  explicit TableTestFolders(Resources resources);
  ~TableTestFolders();
  TableTestFolders(const TableTestFolders&) = delete;
  TableTestFolders& operator=(const TableTestFolders&) = delete;

  // An updated copy in the data folder, where the resource updater puts it.
  void WriteUpdated(std::string_view baseName, std::string_view content) const;
  // A built-in copy; only for the Empty resources folder.
  void WriteBuiltIn(std::string_view baseName, std::string_view content) const;

  static std::filesystem::path SampleResources();

 private:
  std::filesystem::path root_;
  std::filesystem::path data_;
  std::filesystem::path resources_;
};

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// The preference store: typed values (int, float, string) under text keys. Main thread only.
// A key exists once set, whatever it holds; a Get of an absent key, or of a key that holds
// another type, answers the caller's default.
//
// Backing store: "<persistentDataPath>/prefs.txt", read on first use and written by Save (the
// application also saves at quit). Save replaces the file atomically, so a crash at any point
// leaves either the old or the new file whole. A file that cannot be read back is reported with
// an error log and the store starts empty; the bad file stays until the next Save replaces it.
class PlayerPrefs {
 public:
  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static void SetInt(const std::string& key, int32_t value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store to its file; false (with an error log) when it could not. Values stay in
  // memory either way. Does nothing and answers true in memory-only mode.
  static bool Save();

  // The file the store reads and writes.
  static std::string FilePath();

  // Test support. ResetForTests forgets every value and the loaded state; in memory-only mode the
  // file is neither read nor written. With memoryOnly false the next use reads the file again, as
  // a freshly started process would.
  static void ResetForTests(bool memoryOnly = true);
  static std::vector<std::string> KeysForTests();
  // Called after the temporary file is written and synced, before it replaces the store's file;
  // answering false abandons the save there, as a crash at that moment would.
  using CommitHook = std::function<bool(const std::string& temporaryPath)>;
  static void SetCommitHookForTests(CommitHook hook);
};

}  // namespace eng

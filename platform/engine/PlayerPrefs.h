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
// Backing store: "<persistentDataPath>/prefs.txt", read on first use and written by Save, by the
// frame loop at the end of every frame in which a value changed (so a crash loses at most the
// frame it happened in) and at quit. Save replaces the file atomically, so a crash at any point
// leaves either the old or the new file whole.
// Each entry carries a check, so a changed byte loses its entry rather than giving a value that
// was never written. A damaged file (cut short, changed bytes, repeated keys) gives every whole,
// sound entry it holds (a key met twice with different values gives neither); a file that cannot
// be read gives none. Either way it is moved aside, never to be overwritten, as
// "prefs.damaged-<n>.txt" in the same folder (n one above the last kept one), an error log names
// the kept copy and each entry or part that was lost, and what was salvaged is saved at once.
// Lines ending in CR LF read as with LF.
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
  // Save when a value changed (set to a different value, or deleted) since the last write;
  // true when there was nothing to write. The frame loop calls it at the end of each frame.
  static bool SaveIfChanged();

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

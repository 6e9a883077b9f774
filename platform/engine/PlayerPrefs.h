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
// leaves either the old or the new file whole; something in the way of its temporary file (a
// folder, say) is stepped round.
// Each entry carries a check, so a changed byte loses its entry rather than giving a value that
// was never written. A damaged file (cut short, changed bytes, repeated keys) gives every whole,
// sound entry it holds (a key met twice with different values gives neither); a file that cannot
// be read gives none. Either way it is moved aside, never to be overwritten, as
// "prefs.damaged-<n>.txt" in the same folder (n one above the last kept one), an error log names
// the kept copy, the count of flaws and the first few of them, and what was salvaged is saved at
// once. Lines ending in CR LF read as with LF. An entry of a type this build does not know (one a
// newer build wrote) is kept as it was read and written back so by every save, until it is set
// or deleted; a Get of it answers the caller's default.
//
// Kept keys (KeepSecondCopy) have a second copy in "prefs.kept.txt", written by the same Save
// right after the main file, in the same safe way, and numbered with it, so that the loss of any
// entry, or a main file cut at any byte, still gives the value that was written. At load the
// newer of the two whole copies holds for the kept keys (the main file when both are of the same
// save); a damaged kept file is moved aside as the main one is. When neither copy is whole, or two
// whole copies of the same save disagree, the values read are used as they are, an error log says
// which keys are in doubt, and TakeKeptKeysInDoubt answers true once, so that the game can tell
// the player. A line lost from one copy is read from the other, so only a key read from neither
// damaged copy, or held with two values, is in doubt.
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
  // Writes the store to its files; false when it could not, with an error log naming the file
  // and the step that failed (the folder, the temporary file, the rename), the same failure
  // logged once until a save succeeds. The values stay in memory and stay marked changed, so that
  // the next save, or the frame loop's, writes them. Does nothing and answers true in memory-only
  // mode.
  [[nodiscard]] static bool Save();
  // Save when a value changed (set to a different value, or deleted) since the last write;
  // true when there was nothing to write. The frame loop calls it at the end of each frame.
  [[nodiscard]] static bool SaveIfChanged();

  // Adds keys to those kept in the second file, from the next save on; the keys the second file
  // already names stay kept.
  static void KeepSecondCopy(const std::vector<std::string>& keys);
  // True once after a load that could not tell the kept keys' values for sure; then false.
  [[nodiscard]] static bool TakeKeptKeysInDoubt();
  // The same for the given keys only: true once when one of them is in doubt, after which no key
  // is; false leaves the doubt of other keys for their askers.
  [[nodiscard]] static bool TakeKeptKeysInDoubt(const std::vector<std::string>& keys);
  // The key's value, or its absence, is what the files hold: no change to it waits for a save.
  // Always true in memory-only mode.
  [[nodiscard]] static bool Saved(const std::string& key);

  // The files the store reads and writes.
  static std::string FilePath();
  static std::string KeptFilePath();

  // Test support. ResetForTests forgets every value, the kept keys and the loaded state; in
  // memory-only mode the files are neither read nor written. With memoryOnly false the next use
  // reads the files again, as a freshly started process would.
  static void ResetForTests(bool memoryOnly = true);
  static std::vector<std::string> KeysForTests();
  // Called before each file's temporary copy replaces it (after it is written and synced), the
  // main file first; answering false abandons the save there, as a crash at that moment would.
  using CommitHook = std::function<bool(const std::string& temporaryPath)>;
  static void SetCommitHookForTests(CommitHook hook);
};

}  // namespace eng

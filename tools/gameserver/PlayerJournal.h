#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Player.h"

// Saves a change to several players whole, so that after a crash at any point their files
// agree: every file is first written aside ("<id>.json.new"), then a journal naming them is put
// in place (from then on the change counts as saved), then each aside replaces its file and the
// journal goes. Recover, at start or after a finish that failed, completes a change whose
// journal is in place and drops the asides of one whose journal never was.
class PlayerJournal {
 public:
  enum class Outcome {
    NotSaved,    // no file changed; the error says why
    Saved,       // every file holds the change
    Unfinished,  // the journal holds the change, but a file could not be replaced yet: Recover
  };
  // Called after each step of Save, in order: a crash test stops the process there.
  using Step = std::function<void()>;

  [[nodiscard]] static Outcome Save(const std::string& dataDir, const std::vector<const Player*>& players,
                                    std::string& error, const Step& step);
  // False with the reason when a journal cannot be read or its change not completed.
  [[nodiscard]] static bool Recover(const std::string& dataDir, std::string& error);
};

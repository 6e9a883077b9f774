#pragma once
#include <string>
#include <vector>

namespace ios {

// The shared audio session. Plays nothing here; records each call in order ("category
// SoloAmbient", "active true", "active false"). An engine reset empties the record.
class AudioSession {
 public:
  enum class Category { SoloAmbient };

  static void SetCategory(Category category);
  static void SetActive(bool active);
  static const std::vector<std::string>& calls();
};

}  // namespace ios

#pragma once
#include <array>
#include <string_view>

// Preference keys of the formation. The position keys are the bare position digits; no other
// key of the store may be one.
struct FormationKeys {
  static constexpr std::string_view FormationSetKey = "FormationSet";
  static constexpr std::string_view FormationAssistKey = "FormationAssist";
  static constexpr std::array<std::string_view, 6> PositionKeys = {"0", "1", "2", "3", "4", "5"};
};

#pragma once
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Main-scene window 20: the maker account the game account is bound to.
class BindSuccessController : public eng::Script<BindSuccessController> {
 public:
  static constexpr std::string_view NameLabelChild = "NameLabel";
  static constexpr std::string_view CancelButtonChild = "CancelButton";
  static constexpr std::string_view CancelMessage = "Cancel";

  static void Messages(eng::MessageTable<BindSuccessController>& t);

  eng::Ref<eng::GameObject> rootObject;

  void OnEnable() override;
  void Cancel();
};

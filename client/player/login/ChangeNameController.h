#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Limits.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

class UIInput;
class UILabel;

// Main-scene window 18: a new character name, drawn at random each time the window opens or
// typed, checked here and then by the server.
class ChangeNameController : public eng::Script<ChangeNameController> {
 public:
  enum nameType : int32_t { First = 0, Last = 1 };

  static constexpr std::string_view CostLabelChild = "CostLabel";
  static constexpr std::string_view NameInputChild = "NameInput";
  static constexpr std::string_view ChangeButtonChild = "ChangeButton";
  static constexpr std::string_view RandomButtonChild = "RandomButton";
  static constexpr std::string_view CancelButtonChild = "CancelButton";
  static constexpr std::string_view ChangeMessage = "Change";
  static constexpr std::string_view RandomNameMessage = "RandomName";
  static constexpr std::string_view CancelMessage = "Cancel";
  static constexpr std::string_view CostPrefix = "Cost: ";
  // CompName's answers.
  static constexpr int32_t kNameEmpty = 0;
  static constexpr int32_t kNameTooLong = 1;
  static constexpr int32_t kNameBadCharacter = 2;
  static constexpr int32_t kNameValid = 3;
  static constexpr int32_t kMaxNameCount = 12;
  // The name field keeps what the server takes; that is past the longest name (12 letters), so
  // that a longer one is refused as too long rather than cut down to a valid name.
  static constexpr int32_t kNameFieldLimit = base::Limits::kNameChars;

  static void Messages(eng::MessageTable<ChangeNameController>& t);

  eng::Ref<eng::GameObject> rootObject;
  eng::Ref<UILabel> costLabel;
  eng::Ref<UIInput> nameInput;
  int32_t renameCost = 20;
  int32_t firstNameCount = 0;
  int32_t lastNameCount = 0;

  void Awake() override;
  void OnEnable() override;
  void Cancel();
  void Change();
  void ChangeDone(bool ok);
  // Ideographs count 2, ASCII letters and digits 1; any other character refuses the name, as does
  // whatever the server's names rule refuses (base::NameRule).
  static int32_t CompName(std::string_view name);
  void RandomName();
  static std::string RandomFirstName();
  static std::string RandomLastName();
  static int32_t NameMaxNum(int32_t type);
};

#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"

class MessageBoxController;
class UILabel;

// What the screens show as text, read one way by the run command's walks and the tests: a
// missing object or label reads as empty text, so a reader never has to check each part.
class ScreenText {
 public:
  // The text of the label on `holder`, or on its descendant at `path` ("Content/Level").
  static std::string Label(const eng::Ref<eng::GameObject>& holder, std::string_view path = {});
  static std::string Label(const eng::Ref<UILabel>& label);
  // The open pop-up box's controller; none while no box is open.
  static eng::Ref<MessageBoxController> OpenBox();
  // The open pop-up box's text, after its title when it has one ("Title: text"); empty while no
  // box is open.
  static std::string Popup();
};

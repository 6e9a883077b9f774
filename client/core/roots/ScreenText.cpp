/*
 * Reads the texts now on screen from labels and from the open pop-up box, answering an empty
 * string when the object, child, label or box is absent.
 */
#include "core/roots/ScreenText.h"

#include "core/roots/BoxManager.h"
#include "core/roots/MessageBoxController.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"

std::string ScreenText::Label(const eng::Ref<eng::GameObject>& holder, std::string_view path) {
  if (!holder) return {};
  // An empty path means the holder's own label rather than a child's.
  if (path.empty()) return Label(holder->GetComponent<UILabel>());
  const auto at = holder->transform()->Find(path);
  return at ? Label(at->gameObject()->GetComponent<UILabel>()) : std::string();
}

std::string ScreenText::Label(const eng::Ref<UILabel>& label) { return label ? label->text() : std::string(); }

eng::Ref<MessageBoxController> ScreenText::OpenBox() {
  const auto box = BoxManager::getCurrentBox();
  return box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
}

std::string ScreenText::Popup() {
  const auto box = OpenBox();
  if (!box) return {};
  const std::string text = Label(box->textLabel);
  const std::string title = Label(box->titleLabel);
  // Title "Error" with text "No link" gives "Error: No link". Without a title the text stands
  // alone, and without a text the result is empty even if there is a title.
  return title.empty() || text.empty() ? text : title + ": " + text;
}

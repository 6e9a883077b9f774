#pragma once
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

// A drop-down choice among texts. A change of the selection calls onSelectionChange, then
// sends functionName with the new selection to eventReceiver (when set).
class UIPopupList : public eng::Script<UIPopupList> {
 public:
  using OnSelectionChange = eng::Delegate<void(std::string)>;

  std::vector<std::string> items;
  eng::Ref<eng::GameObject> eventReceiver;
  std::string functionName = "OnSelectionChange";
  OnSelectionChange onSelectionChange;

  const std::string& selection() const { return selection_; }
  // Setting the value it already holds reports nothing, so a handler may set it again.
  void SetSelection(std::string value);

  void DescribeState(std::string& out) const override;

 private:
  std::string selection_;
};

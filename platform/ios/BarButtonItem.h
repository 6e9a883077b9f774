#pragma once
#include <functional>

namespace ios {

// A bar button of the platform's system kind, calling its action when pressed.
class BarButtonItem {
 public:
  enum SystemItem { kCancel };

  BarButtonItem(SystemItem item, std::function<void()> action) : item_(item), action_(std::move(action)) {}

  SystemItem systemItem() const { return item_; }
  // What a tap does.
  void Press() const {
    if (action_) action_();
  }

 private:
  SystemItem item_;
  std::function<void()> action_;
};

}  // namespace ios

#pragma once
#include <string>

#include "ios/View.h"

namespace ios {

// A progress overlay with a text label, shown and hidden over the view it covers.
class ProgressOverlay : public View {
 public:
  ProgressOverlay(Rect frame, std::string label) : View(frame), label_(std::move(label)) { hidden = true; }

  const std::string& label() const { return label_; }
  void Show(bool /*animated*/) { hidden = false; }
  void Hide(bool /*animated*/) { hidden = true; }

 private:
  std::string label_;
};

}  // namespace ios

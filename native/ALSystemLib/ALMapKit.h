#pragma once
#include <memory>

#include "ios/View.h"

// The view controller meant to hold a map. No map exists here: its view is empty. Turns only
// to portrait.
class ALMapKit {
 public:
  ALMapKit() : view_(std::make_shared<ios::View>()) {}

  const std::shared_ptr<ios::View>& view() const { return view_; }
  static bool shouldAutorotateToInterfaceOrientation(int orientation);

  // The map view; nothing creates it, so it stays empty.
  std::shared_ptr<ios::View> mapView;

 private:
  std::shared_ptr<ios::View> view_;
};

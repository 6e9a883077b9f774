#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ios/BarButtonItem.h"
#include "ios/View.h"

namespace ios {

// A navigation bar and the items it shows, the top one last.
class NavigationBar : public View {
 public:
  struct Item {
    std::string title;
    std::shared_ptr<BarButtonItem> leftBarButtonItem;
  };
  enum Style { kDefault = 0 };

  explicit NavigationBar(Rect frame) : View(frame) {}

  Style barStyle = kDefault;
  std::vector<std::shared_ptr<Item>> items;
};

}  // namespace ios

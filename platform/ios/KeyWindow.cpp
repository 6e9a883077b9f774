#include "ios/KeyWindow.h"

#include "engine/Reset.h"

namespace ios {
namespace {

constexpr Rect kScreen{0, 0, 480, 320};

struct State {
  std::shared_ptr<View> window = std::make_shared<View>(kScreen);
  std::shared_ptr<View> root = std::make_shared<View>(kScreen);
  int statusBarOrientation = KeyWindow::kLandscapeRight;
  State() { window->AddSubview(root); }
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current() = State(); });
    return State();
  }();
  return state;
}

}  // namespace

View& KeyWindow::Window() { return *Current().window; }
View& KeyWindow::RootView() { return *Current().root; }
int& KeyWindow::StatusBarOrientation() { return Current().statusBarOrientation; }

}  // namespace ios

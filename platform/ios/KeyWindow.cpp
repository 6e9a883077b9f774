/*
 * Owns the window, the root view and the status bar orientation as one state, replaced as a whole
 * on an engine reset. References to the views should therefore not be kept across a reset.
 */
#include "ios/KeyWindow.h"

#include "engine/Reset.h"

namespace ios {
namespace {

constexpr Rect kScreen{0, 0, 480, 320};

struct KeyWindowState {
  std::shared_ptr<View> window = std::make_shared<View>(kScreen);
  std::shared_ptr<View> root = std::make_shared<View>(kScreen);
  int statusBarOrientation = KeyWindow::kLandscapeRight;
  // Moving the state moves only the pointers, so the window's subview remains the same object that
  // RootView() returns.
  KeyWindowState() { window->AddSubview(root); }
};

KeyWindowState& KeyWindowNow() {
  static KeyWindowState state = [] {
    eng::OnReset([] { KeyWindowNow() = KeyWindowState(); });
    return KeyWindowState();
  }();
  return state;
}

}  // namespace

View& KeyWindow::Window() { return *KeyWindowNow().window; }
View& KeyWindow::RootView() { return *KeyWindowNow().root; }
int& KeyWindow::StatusBarOrientation() { return KeyWindowNow().statusBarOrientation; }

}  // namespace ios

/*
 * Keeps the one main view and turns a lost surface into one counted recreation, clearing the flag
 * so that a repeated call does nothing.
 */
#include "ios/EngineView.h"

#include "engine/Reset.h"
#include "ios/WebView.h"

namespace ios {

EngineView& EngineView::Main() {
  static EngineView view = [] {
    eng::OnReset([] { Main() = EngineView{}; });
    return EngineView{};
  }();
  return view;
}

void EngineView::RecreateSurfaceIfNeeded() {
  if (!surfaceLost) return;
  surfaceLost = false;
  ++surfaceRecreations_;
}

}  // namespace ios

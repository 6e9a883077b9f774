/*
 * Allows rotation only when the asked orientation equals portrait.
 */
#include "ALSystemLib/ALMapKit.h"

#include "ios/KeyWindow.h"

bool ALMapKit::shouldAutorotateToInterfaceOrientation(int orientation) {
  return orientation == ios::KeyWindow::kPortrait;
}

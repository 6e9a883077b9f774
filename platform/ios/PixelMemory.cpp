/*
 * Wraps malloc and free with a shared count of live buffers and a countdown to one planned
 * failure.
 */
#include "ios/PixelMemory.h"

#include <cstdlib>

#include "engine/Reset.h"

namespace ios {
namespace {

struct PixelState {
  size_t outstanding = 0;
  // -1: no failure planned.
  int failAfter = -1;
};

PixelState& Pixels() {
  static PixelState state = [] {
    // The count is kept because buffers held across a reset are still freed later, and an unsigned
    // count zeroed early would wrap.
    eng::OnReset([] { Pixels().failAfter = -1; });
    return PixelState();
  }();
  return state;
}

}  // namespace

uint8_t* PixelMemory::Allocate(size_t size) {
  PixelState& state = Pixels();
  // After FailAfter(2) two calls count down 2, 1, 0; the third returns null and clears the plan.
  if (state.failAfter == 0) {
    state.failAfter = -1;
    return nullptr;
  }
  if (state.failAfter > 0) --state.failAfter;
  if (size == 0) return nullptr;
  auto* buffer = static_cast<uint8_t*>(std::malloc(size));
  if (buffer) ++state.outstanding;
  return buffer;
}

void PixelMemory::Free(uint8_t* buffer) {
  if (!buffer) return;
  std::free(buffer);
  --Pixels().outstanding;
}

size_t PixelMemory::Outstanding() { return Pixels().outstanding; }

void PixelMemory::FailAfter(int skip) { Pixels().failAfter = skip; }

}  // namespace ios

#include "ios/PixelMemory.h"

#include <cstdlib>

#include "engine/Reset.h"

namespace ios {
namespace {

struct State {
  size_t outstanding = 0;
  // -1: no failure planned.
  int failAfter = -1;
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current().failAfter = -1; });
    return State();
  }();
  return state;
}

}  // namespace

uint8_t* PixelMemory::Allocate(size_t size) {
  State& state = Current();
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
  --Current().outstanding;
}

size_t PixelMemory::Outstanding() { return Current().outstanding; }

void PixelMemory::FailAfter(int skip) { Current().failAfter = skip; }

}  // namespace ios

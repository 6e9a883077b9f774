/*
 * Replaces the program's global operator new and delete with malloc and free, and lets
 * FailAllocation and Disarm steer, through two shared atomics, which allocation Allocate fails.
 */
#include "OutOfMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gFailingSize{0};
std::atomic<int> gSizedBefore{0};

void* Allocate(size_t bytes) {
  // fetch_sub returns the count before it drops: with a skip of 2 the matching sizes see 2, 1,
  // then 0, and the third throws.
  if (bytes != 0 && bytes == gFailingSize.load(std::memory_order_relaxed) && gSizedBefore.fetch_sub(1) == 0) {
    gFailingSize = 0;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like a failure here.
  if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void OutOfMemory::FailAllocation(size_t bytes, int skip) {
  // Set before the size, which is what arms Allocate.
  gSizedBefore = skip;
  gFailingSize = bytes;
}

bool OutOfMemory::Armed() { return gFailingSize.load() != 0; }

void OutOfMemory::Disarm() { gFailingSize = 0; }

// Every form that may release what these return is replaced with them; the array and aligned
// forms keep their own pairs.
void* operator new(size_t bytes) { return Allocate(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

#pragma once
#include <cstddef>

// Running out of memory on demand in this test program, which replaces the global operator new
// for it: the allocation of exactly `bytes` that comes after `skip` others of that size, on any
// thread, throws std::bad_alloc; once.
class OutOfMemory {
 public:
  static void FailAllocation(size_t bytes, int skip);
  // Whether the armed allocation has not failed yet.
  static bool Armed();
  static void Disarm();
};

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <thread>

#include "OrvekResUpdate/OrvekThread.h"

namespace {

std::atomic<bool> g_started{false};

// Waits forever in a cancellation point.
void* WaitForever(void*) {
  g_started = true;
  for (;;) poll(nullptr, 0, -1);
}

// stop and the destructor end a thread that would never end on its own.
TEST(OrvekThread, StopCancelsTheThreadAndWaitsForIt) {
  orvek::OrvekThread idle;
  EXPECT_TRUE(idle.stop()) << "nothing runs";
  for (bool byDestructor : {false, true}) {
    g_started = false;
    orvek::OrvekThread thread;
    ASSERT_TRUE(thread.start(WaitForever));
    while (!g_started) std::this_thread::yield();
    if (!byDestructor) {
      EXPECT_TRUE(thread.stop());
      EXPECT_TRUE(thread.stop()) << "a second stop finds none";
    }
  }
}

}  // namespace

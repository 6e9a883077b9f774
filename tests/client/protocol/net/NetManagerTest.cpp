/*
 * Checks how queued replies travel from addPacket through tick to the registered handlers. Replies
 * may be added from several threads, and tick hands them out on the thread that calls it. The
 * queue and the handlers are static state, so the fixture resets them before and after each test.
 * A recording handler notes the ids it is given, which shows order, losses and duplicates.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/Debug.h"
#include "protocol/net/NetManager.h"

using card_net::HTTPPacketHandler;
using card_net::NetManager;

namespace {

// Kept outside the handler because registering gives the handler away through a unique_ptr, and
// the test still has to read the ids afterwards.
struct Seen {
  std::vector<int32_t> ids;
};

class Recorder : public HTTPPacketHandler {
 public:
  explicit Recorder(Seen& seen) : seen_(seen) {}
  bool handle(int32_t id, const std::vector<uint8_t>& data) override {
    // The id is noted before the throw or the refusal, so bad replies appear in the list as well.
    // A body starting with 0xFF throws, and id 20105 is reported as not recognised.
    seen_.ids.push_back(id);
    if (!data.empty() && data[0] == 0xFF) throw std::runtime_error("bad body");
    return id != 20105;
  }
  bool handleLate(int32_t id, const std::vector<uint8_t>& data) override { return handle(id, data); }

 private:
  Seen& seen_;
};

class OtherHandler : public HTTPPacketHandler {
 public:
  bool handle(int32_t, const std::vector<uint8_t>&) override { return false; }
  bool handleLate(int32_t, const std::vector<uint8_t>&) override { return false; }
};

class NetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetManager::Reset();
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
  }
  void TearDown() override { NetManager::Reset(); }
  Seen seen;
};

TEST_F(NetManagerTest, TickDrainsAllInArrivalOrderAndContainsBadReplies) {
  NetManager::registierPacketHandler(std::make_unique<Recorder>(seen));
  NetManager::addPacket(20008, {1});
  NetManager::addPacket(20031, {0xFF});  // handler throws
  NetManager::addPacket(20105, {});      // not recognised
  NetManager::addPacket(20025, {});
  NetManager::tick();
  EXPECT_EQ(seen.ids, (std::vector<int32_t>{20008, 20031, 20105, 20025}));
  EXPECT_EQ(NetManager::pendingCount(), 0u);
  // The thrown reply is reported (no request is in flight to end); the unrecognised one is
  // reported too.
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 2u);
  // A second tick must find nothing: the reply that threw and the refused one were taken off the
  // queue too, so the count stays at 4.
  NetManager::tick();
  EXPECT_EQ(seen.ids.size(), 4u);
}

// The refusing handler comes first, so the reply must pass on to the next one. Of the two
// recorders the first registered stays, and the second must see nothing.
TEST_F(NetManagerTest, SecondHandlerOfSameTypeIsNotAdded) {
  Seen other;
  NetManager::registierPacketHandler(std::make_unique<OtherHandler>());
  NetManager::registierPacketHandler(std::make_unique<Recorder>(seen));
  NetManager::registierPacketHandler(std::make_unique<Recorder>(other));
  NetManager::addPacket(20008, {});
  NetManager::tick();
  EXPECT_EQ(seen.ids.size(), 1u);
  EXPECT_TRUE(other.ids.empty());
}

TEST_F(NetManagerTest, RepliesQueuedFromWorkerThreadsAreAllDispatched) {
  NetManager::registierPacketHandler(std::make_unique<Recorder>(seen));
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([t] {
      for (int i = 0; i < 50; ++i) NetManager::addPacket(30000 + t, {});
    });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Ticks while the workers are still adding, so adding and draining overlap. The deadline turns a
  // lost reply into a failed count instead of an endless loop.
  while (seen.ids.size() < 200 && std::chrono::steady_clock::now() < until) {
    NetManager::tick();
    std::this_thread::yield();
  }
  // Joining comes before the last tick, so that tick sees whatever was added late. The total is 4
  // threads times 50 replies, 200; the order between threads is not checked.
  for (auto& w : workers) w.join();
  NetManager::tick();
  EXPECT_EQ(seen.ids.size(), 200u);
}

}  // namespace

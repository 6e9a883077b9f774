#include <gtest/gtest.h>

#include <set>

#include "engine/BoxCollider.h"
#include "engine/Clock.h"
#include "engine/HierarchyDump.h"
#include "engine/Random.h"
#include "engine/Reset.h"
#include "engine/Transform.h"
#include "engine/test/World.h"

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  eng::test::World world;
};

TEST_F(ServicesTest, RandomRangesAndSeeds) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int exclusive = eng::Random::Range(1, 4);
    ASSERT_GE(exclusive, 1);
    ASSERT_LT(exclusive, 4);
    const int inclusive = eng::Random::RangeInclusive(1, 3);
    ASSERT_GE(inclusive, 1);
    ASSERT_LE(inclusive, 3);
    seen.insert(inclusive);
    const float f = eng::Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
  EXPECT_EQ(eng::Random::Range(5, 2), 5);
  EXPECT_EQ(eng::Random::RangeInclusive(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()),
            std::numeric_limits<int>::min());

  eng::Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(eng::Random::Range(0, 1000));
  eng::Random::InitState(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(eng::Random::Range(0, 1000), first[static_cast<size_t>(i)]);
}

TEST_F(ServicesTest, AFixedClockMovesOnlyWhenTold) {
  const auto noon = std::chrono::sys_days{std::chrono::year{2014} / 3 / 1} + std::chrono::hours{12};
  eng::Clock::SetNow(noon);
  EXPECT_EQ(eng::Clock::Now(), noon);
  eng::Clock::Advance(std::chrono::minutes{6});
  EXPECT_EQ(eng::Clock::Now(), noon + std::chrono::minutes{6});
}

TEST_F(ServicesTest, ResetRunsTheRegisteredHooks) {
  static int resets = 0;
  static bool registered = false;
  if (!registered) {
    eng::OnReset([] { ++resets; });
    registered = true;
  }
  const int before = resets;
  eng::ResetEngine();
  EXPECT_EQ(resets, before + 1);
}

TEST_F(ServicesTest, TheDumpShowsTheTreeWithItsState) {
  auto root = eng::GameObject::Create("Window");
  root->SetTag("MainWindow");
  auto child = eng::GameObject::Create("Buy");
  child->transform()->SetParent(root->transform());
  child->transform()->SetLocalPosition({0, -20, 0});
  child->SetActive(false);
  child->AddComponent<eng::BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(eng::HierarchyDump::Dump(root),
            "Window tag=MainWindow pos=(0,0,0) scale=(1,1,1)\n"
            "  Buy [inactive] pos=(0,-20,0) scale=(1,1,1)\n"
            "    - BoxCollider (disabled) off size=(1,1,1) center=(0,0,0)\n");
}

}  // namespace

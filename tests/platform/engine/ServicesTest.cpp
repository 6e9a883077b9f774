/*
 * Checks engine services whose state is global: random numbers, the clock, reset hooks, the
 * hierarchy dump and stored preferences. Tests on the fixture get a fresh World each, while static
 * services are seeded or set inside the test that needs them. The preference test builds its own
 * World because it also redirects the data path and counts commits frame by frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Application.h"
#include "engine/BoxCollider.h"
#include "engine/Clock.h"
#include "engine/HierarchyDump.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Reset.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "engine/test/World.h"

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  eng::test::World world;
};

TEST_F(ServicesTest, RandomRangesAndSeeds) {
  std::set<int> seen;
  // With roughly even draws, 2000 rounds make it practically impossible to miss one of three
  // values, so the set size below shows that the inclusive upper bound 3 is really reached.
  for (int i = 0; i < 2000; ++i) {
    const int exclusive = eng::Random::Range(1, 4);
    ASSERT_GE(exclusive, 1);
    ASSERT_LT(exclusive, 4);
    const int inclusive = eng::Random::RangeInclusive(1, 3);
    ASSERT_GE(inclusive, 1);
    ASSERT_LE(inclusive, 3);
    seen.insert(inclusive);
    // The float overload may return its upper bound, unlike the int overload above.
    const float f = eng::Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
  // An empty or reversed range yields its first argument instead of failing.
  EXPECT_EQ(eng::Random::Range(5, 2), 5);
  // A one-value range at the lowest int, where arithmetic that steps below the bound would
  // overflow.
  EXPECT_EQ(eng::Random::RangeInclusive(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()),
            std::numeric_limits<int>::min());

  eng::Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(eng::Random::Range(0, 1000));
  eng::Random::InitState(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(eng::Random::Range(0, 1000), first[static_cast<size_t>(i)]);
}

TEST_F(ServicesTest, AStreamRepeatsItsSeedWhateverTheGameDrawsMeanwhile) {
  eng::Random::InitState(7);
  const int gameFirst = eng::Random::Range(0, 1000);
  eng::Random::Stream alone(7);
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(alone.Range(0, 1000));
  // The game's generator and the stream share the draws of a seed, not their state.
  EXPECT_EQ(first.front(), gameFirst);
  eng::Random::Stream again(7);
  for (int i = 0; i < 10; ++i) {
    // Moves the game's generator between the stream's draws; if the two shared state, the values
    // would drift away from the first run.
    eng::Random::Range(0, 1000);
    EXPECT_EQ(again.Range(0, 1000), first[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(again.Range(3, 3), 3);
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
  // The hook outlives this test body, so a repeated run in the same process must not add a second
  // one, or a single reset would count twice.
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
  // Each level indents by two spaces and components follow their object behind a dash. The root
  // prints its tag; the child, which was given none, prints no tag field.
  EXPECT_EQ(eng::HierarchyDump::Dump(root),
            "Window tag=MainWindow pos=(0,0,0) scale=(1,1,1)\n"
            "  Buy [inactive] pos=(0,-20,0) scale=(1,1,1)\n"
            "    - BoxCollider (disabled) off size=(1,1,1) center=(0,0,0)\n");
}

namespace fs = std::filesystem;
using eng::PlayerPrefs;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sets a preference from its Update, as the login reply handling does.
struct PrefWriter : eng::Script<PrefWriter> {
  std::string value;
  void Update() override {
    // An empty value makes the writer idle, which lets the test switch it off without removing the
    // component.
    if (!value.empty()) PlayerPrefs::SetString("guest", value);
  }
};

TEST(PreferenceFrameTest, AFrameThatChangedAValueEndsWithItOnDisk) {
  eng::test::World world;
  const fs::path data = fs::temp_directory_path() / ("prefs-frame-" + std::to_string(::getpid()));
  fs::remove_all(data);
  eng::Application::SetPersistentDataPath(data.string());
  const fs::path file = data / "prefs.txt";
  PlayerPrefs::ResetForTests(false);
  int writes = 0;
  // Counts the commit, then returns true through the comma operator; the file checks below show
  // that the write still reaches the disk.
  PlayerPrefs::SetCommitHookForTests([&](const std::string&) { return ++writes, true; });
  auto writer = eng::GameObject::Create("Writer")->AddComponent<PrefWriter>();
  world.Steps(2);
  EXPECT_EQ(writes, 0);  // nothing changed, nothing written

  writer->value = "10001";
  world.Step();
  EXPECT_EQ(writes, 1);
  EXPECT_NE(ReadFile(file).find("guest\t10001"), std::string::npos);
  world.Steps(3);  // the same value again is no change
  EXPECT_EQ(writes, 1);

  // Must come before the step below, or Update would set the key again in the very frame that
  // should write its removal.
  writer->value.clear();
  PlayerPrefs::DeleteKey("guest");  // between frames: written at the end of the next one
  EXPECT_EQ(writes, 1);
  world.Step();
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(ReadFile(file).find("guest"), std::string::npos);
  PlayerPrefs::ResetForTests();
  fs::remove_all(data);
}

}  // namespace

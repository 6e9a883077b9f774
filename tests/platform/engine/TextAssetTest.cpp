/*
 * Checks that text assets load by bare name from the resources folder and that names leading out
 * of it are refused. SetUp places a real file just outside the folder, so an escape would find
 * something to read, and clears the log because the tests count errors.
 */
#include "engine/TextAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace {

class TextAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("textasset-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "tables");
    std::ofstream(dir_ / "tables" / "Card.txt") << "1\tA\n";
    std::ofstream(dir_ / "outside.txt") << "secret";
    eng::Application::SetResourcesPath((dir_ / "tables").string());
    eng::Debug::Clear();
    eng::Debug::SetEcho(false);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(TextAssetTest, LoadsByNameWithSuffix) {
  auto asset = eng::TextAsset::Load("Card");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->text(), "1\tA\n");
  // A missing asset is an ordinary null without a logged error, unlike a refused name.
  EXPECT_EQ(eng::TextAsset::Load("Missing"), nullptr);
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
}

TEST_F(TextAssetTest, RefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"../outside", "/etc/passwd", "a\\b", "", "x/../../outside"}) {
    // Cleared for each name, so the count of one belongs to this name alone.
    eng::Debug::Clear();
    EXPECT_EQ(eng::TextAsset::Load(name), nullptr) << name;
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u) << name;
  }
  // Two dots that merely begin a longer name are not a step to the parent.
  EXPECT_TRUE(eng::TextAsset::IsConfinedName("tables/..x"));
}

}  // namespace

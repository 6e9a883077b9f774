/*
 * Builds a known starting state for each battle widget test. The engine, tables, language and
 * player model keep state for the whole process, so the constructor first resets them and points
 * the engine at its folders, then registers art and prefabs, and last creates the BattlePlayer.
 */
#include "BattleHudWorld.h"

#include <gtest/gtest.h>

#include <fstream>

#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"

// The folder name includes the running test's name, so a world can only be built while a test is
// running.
BattleHudWorld::BattleHudWorld()
    : data_(std::filesystem::temp_directory_path() /
            ("battle-hud-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
  std::filesystem::remove_all(data_);
  std::filesystem::create_directories(data_);
  // Also undoes the redirection an earlier test may have left through WriteBuiltInTable.
  eng::Application::SetResourcesPath(RESOURCES_DIR);
  eng::Application::SetPersistentDataPath(data_.string());
  QvGame::Table::TableManager::ResetAll();
  LanguageManger::ResetForTests();
  Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterCore();
  StandInAssets::RegisterSounds();
  for (const char* picture : {"body_1008", "heti_1008", "heti_1012"})
    StandInAssets::RegisterCardPicture(picture, 256, 256);
  BattleStandInAssets::Register();
  BattleHudPrefabs::Register();
  auto root = eng::GameObject::Create(std::string(BattlePlayer::BattlePlayerObjectName));
  player = root->AddComponent<BattlePlayer>();
  // The widgets are tested against the driver's fields; the replay itself stays off.
  player->SetEnabled(false);
}

BattleHudWorld::~BattleHudWorld() {
  QvGame::Table::TableManager::ResetAll();
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(data_, ignored);
}

void BattleHudWorld::WriteTable(const std::string& name, const std::string& rows) {
  const std::filesystem::path path = QvGame::Table::TableManager::UpdatedCopyPath(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << rows;
  // Drops tables already loaded, so that the next access reads the new file.
  QvGame::Table::TableManager::ResetAll();
}

void BattleHudWorld::WriteBuiltInTable(const std::string& name, const std::string& rows) {
  const std::filesystem::path resources = data_ / "resources";
  // The tree is copied only once, so a second call keeps the tables replaced before.
  if (!std::filesystem::exists(resources)) {
    std::filesystem::copy(RESOURCES_DIR, resources, std::filesystem::copy_options::recursive);
    eng::Application::SetResourcesPath(resources.string());
  }
  std::ofstream(resources / "tables" / (name + ".txt"), std::ios::trunc) << rows;
  QvGame::Table::TableManager::ResetAll();
}

eng::Ref<eng::GameObject> BattleHudWorld::Spawn(std::string_view path, std::string_view name) {
  auto go = eng::Object::Instantiate(eng::Resources::Load(path));
  // An empty name keeps the instance's own, and a null instance is passed on for the caller to
  // check.
  if (go && !name.empty()) go->SetName(std::string(name));
  return go;
}

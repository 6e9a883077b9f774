#pragma once
#include <filesystem>
#include <string>

#include "battle/replay/BattlePlayer.h"
#include "engine/GameObject.h"
#include "engine/test/World.h"

// The engine with the battle's tables, stand-in art and widget prefabs, a player model and
// the scene's BattlePlayer; an empty data folder unless a test puts tables into it.
class BattleHudWorld : public eng::test::World {
 public:
  BattleHudWorld();
  ~BattleHudWorld();

  // Puts an updated copy of a table (tab-separated rows) into the data folder.
  void WriteTable(const std::string& name, const std::string& rows);
  // Puts the built-in copy of a table into a copy of the built-in resources the world reads
  // from then on, for a table that must lack a row in both copies.
  void WriteBuiltInTable(const std::string& name, const std::string& rows);
  // An instance of a widget prefab, renamed (the scene names its objects).
  static eng::Ref<eng::GameObject> Spawn(std::string_view path, std::string_view name = {});

  eng::Ref<BattlePlayer> player;

 private:
  std::filesystem::path data_;
};

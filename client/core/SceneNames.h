#pragma once

// The scenes the game loads by name. The start scene is the first of the build and is only
// ever booted, never loaded by name.
struct SceneNames {
  static constexpr const char* StartScene = "StartScene";
  static constexpr const char* LoginScene = "LoginScene";
  static constexpr const char* MainScene = "MainScene";
  static constexpr const char* BattleScene = "BattleScene";
};

#pragma once
#include <string>
#include <string_view>

#include "engine/AnimationClip.h"

// The battle's art in place of real art, as data: every sprite animation library and clip
// that the sample tables name (AttackLib, ProjectileLib, BehitLib with their clip columns,
// BuffLib with BuffAnim), the background collections of every SceneLib with their
// sprites, and the legacy clips of the battle prefabs. Nothing else exists: a name the
// tables add later loads as null, which is the missing-art path.
//
// Stand-in timing (frames at fps, on scaled game time; all skill and pickup clips once):
// - attack clips: 12 frames at 24 fps (0.5 s); the combined skill's "twin_attack": 30 frames
//   at 30 fps (1 s), so that it has a frame 24;
// - flight and beam clips: 20 frames at 20 fps (1 s), every frame carrying the event flag;
// - hit clips: 8 frames at 16 fps (0.5 s);
// - buff clips: 8 frames at 8 fps, looping;
// - the revive effect: 10 frames at 20 fps (0.5 s), once;
// - legacy: pickups 1 s, their finish event at 1 s; round banners 1.5 s ending in
//   OnAnimationCompleted; hit numbers 0.75 s, OnTextShow at 0 and AnimationCompleted at
//   0.75 s.
class BattleStandInAssets {
 public:
  // Names of the legacy clips.
  static constexpr std::string_view DropCardClip = "DropCard";
  static constexpr std::string_view DropItemClip = "DropItem";
  static constexpr std::string_view DropMoneyClip = "DropMoney";
  static constexpr std::string_view RoundTipClip = "RoundTip";
  static constexpr std::string_view HitNumberClip = "HitNumber";
  // The combined attack's portrait sequence: ShowWords at 0.4 s, its end event at 1.2 s.
  // (CardBattle::MarchClip, the card's march: OnStartFly at 0.5 s, OnFlyEnd at 1.5 s,
  // OnMoveEnd at 2.0 s, within the 2.1 s of the march phase.)
  static constexpr std::string_view HeTiClip = "HeTi";
  // The revive effect's library and its one clip (10 frames at 20 fps, once).
  static constexpr std::string_view ReviveLibraryPath = "Battle/Effect/ReviveLib";
  static constexpr std::string_view ReviveClip = "revive";
  // The card's flight effect while marching (8 frames at 16 fps, looping).
  static constexpr std::string_view FlyLibraryPath = "Battle/Effect/FlyLib";
  static constexpr std::string_view FlyClip = "fly";

  // Registers the libraries and collections with the resources (again after a reset).
  static void Register();
  // A legacy clip by name; an unknown name gives an error line and a clip that cannot be
  // added (no name), so the prefab simply has no clip.
  static eng::AnimationClip LegacyClip(std::string_view name);
  // The registry keys of the sample data, for the walk that checks them.
  static std::string SkillLibraryPath(std::string_view lib);
  static std::string BuffLibraryPath(std::string_view lib);
  static std::string SceneCollectionPath(std::string_view sceneLib);
};

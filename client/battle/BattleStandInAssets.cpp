/*
 * Generates the battle's animation libraries, sprite collections and sounds and puts them in the
 * resource registry. Clip specs pass through BuildLibrary, which makes a sprite sheet and a
 * library whose frames point into it; scene collections are made from their names alone. The path
 * helpers form the registry keys. LegacyClip stands apart: it registers nothing and returns a
 * timed clip by name, whose events name methods of the battle components.
 */
#include "battle/BattleStandInAssets.h"

#include <array>
#include <memory>
#include <vector>

#include "battle/BattleArtPaths.h"
#include "battle/field/CardBattle.h"
#include "battle/field/HeTi.h"
#include "battle/replay/BattleBackground.h"
#include "battle/replay/DropBox.h"
#include "battle/replay/DropMoney.h"
#include "battle/replay/HitTextAnimation.h"
#include "battle/replay/RoundTip.h"
#include "core/roots/StandInAssets.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dSpriteAnimation.h"
#include "tk2d/tk2dSpriteCollectionData.h"

namespace {

using Wrap = tk2dSpriteAnimationClip::WrapMode;

// One clip's recipe. Its length is frames / fps, and everyFrameEvent is copied into each frame of
// the clip, not just the last.
struct ClipSpec {
  const char* name;
  int frames;
  float fps;
  Wrap wrap;
  bool everyFrameEvent;
};

struct LibrarySpec {
  const char* name;
  std::vector<ClipSpec> clips;
};

// Frames over rate give the seconds: an attack lasts 12 / 24 = 0.5, a combined attack 30 / 30 = 1,
// a flight 20 / 20 = 1, a hit 8 / 16 = 0.5 and one buff loop 8 / 8 = 1.
constexpr int kAttackFrames = 12;
constexpr float kAttackFps = 24.0f;
constexpr int kCombinedFrames = 30;
constexpr float kCombinedFps = 30.0f;
constexpr int kFlightFrames = 20;
constexpr float kFlightFps = 20.0f;
constexpr int kHitFrames = 8;
constexpr float kHitFps = 16.0f;
constexpr int kBuffFrames = 8;
constexpr float kBuffFps = 8.0f;

// The list is built on the first call and then shared. Only the fly clips raise an event on every
// frame, and twin_attack takes the longer combined timing.
const std::vector<LibrarySpec>& SkillLibraries() {
  static const std::vector<LibrarySpec> libs = {
      {"SkillLib1",
       {
           {"slash_attack", kAttackFrames, kAttackFps, Wrap::Once, false},
           {"slash_fly", kFlightFrames, kFlightFps, Wrap::Once, true},
           {"slash_hit", kHitFrames, kHitFps, Wrap::Once, false},
           {"arrow_attack", kAttackFrames, kAttackFps, Wrap::Once, false},
           {"arrow_fly", kFlightFrames, kFlightFps, Wrap::Once, true},
           {"arrow_hit", kHitFrames, kHitFps, Wrap::Once, false},
           {"lance_attack", kAttackFrames, kAttackFps, Wrap::Once, false},
           {"lance_fly", kFlightFrames, kFlightFps, Wrap::Once, true},
           {"lance_hit", kHitFrames, kHitFps, Wrap::Once, false},
           {"twin_attack", kCombinedFrames, kCombinedFps, Wrap::Once, false},
           {"twin_fly", kFlightFrames, kFlightFps, Wrap::Once, true},
           {"twin_hit", kHitFrames, kHitFps, Wrap::Once, false},
           {"bash_attack", kAttackFrames, kAttackFps, Wrap::Once, false},
           {"bash_fly", kFlightFrames, kFlightFps, Wrap::Once, true},
           {"bash_hit", kHitFrames, kHitFps, Wrap::Once, false},
       }},
  };
  return libs;
}

const std::vector<LibrarySpec>& BuffLibraries() {
  static const std::vector<LibrarySpec> libs = {
      {"BuffLib1",
       {
           {"buff_burn", kBuffFrames, kBuffFps, Wrap::Loop, false},
           {"buff_shield", kBuffFrames, kBuffFps, Wrap::Loop, false},
       }},
  };
  return libs;
}

// sceneLib forms the registry key while sceneName begins the sprite names, so the two may differ.
struct SceneSpec {
  const char* sceneLib;
  const char* sceneName;
};

constexpr std::array<SceneSpec, 4> kScenes = {{
    {"SceneLib1", "scene_1"},
    {"SceneLib2", "scene_2"},
    {"SceneLib3", "scene_3"},
    {"SceneLib1003", "scene_1003"},
}};

// Works in two passes, since the sheet needs all sprite names before a frame can ask it for an id.
// SkillLib1 gives 218 sprites: four skills of 12 + 20 + 8 = 40 frames and the twin set of 30 + 20
// + 8 = 58.
std::shared_ptr<tk2dSpriteAnimation> BuildLibrary(const LibrarySpec& spec) {
  // One sheet per library: sprite "<clip>_<frame>" for every frame of every clip.
  std::vector<std::string> names;
  for (const auto& clip : spec.clips)
    for (int i = 0; i < clip.frames; ++i) names.push_back(std::string(clip.name) + "_" + std::to_string(i));
  auto sheet = std::make_shared<tk2dSpriteCollectionData>(std::string(spec.name) + "_sheet", names);
  auto library = std::make_shared<tk2dSpriteAnimation>(spec.name);
  for (const auto& c : spec.clips) {
    tk2dSpriteAnimationClip clip{c.name, {}, c.fps, c.wrap};
    // The name is put together exactly as in the first pass; a difference in the pattern would
    // make the id lookup miss.
    for (int i = 0; i < c.frames; ++i)
      clip.frames.push_back(
          {sheet, sheet->GetSpriteIdByName(std::string(c.name) + "_" + std::to_string(i)), c.everyFrameEvent});
    library->AddClip(std::move(clip));
  }
  return library;
}

eng::AnimationEvent Event(float time, std::string_view method) {
  // Object-typed event parameters are unset in the clips: the receivers get a null object.
  return {time, std::string(method), eng::Ref<eng::GameObject>()};
}

}  // namespace

std::string BattleStandInAssets::SkillLibraryPath(std::string_view lib) {
  return std::string(BattleArtPaths::SkillAnimPathPrefix) + std::string(lib);
}

std::string BattleStandInAssets::BuffLibraryPath(std::string_view lib) {
  return std::string(BattleArtPaths::BuffAnimPathPrefix) + std::string(lib);
}

// SceneLib1 becomes Battle/Scene/SceneLib1_sprites.
std::string BattleStandInAssets::SceneCollectionPath(std::string_view sceneLib) {
  return std::string(BattleArtPaths::SceneCollectionPrefix) + std::string(sceneLib) +
         std::string(BattleArtPaths::SceneCollectionSuffix);
}

void BattleStandInAssets::Register() {
  for (const auto& lib : SkillLibraries()) eng::Resources::Register(SkillLibraryPath(lib.name), BuildLibrary(lib));
  {
    constexpr int kReviveFrames = 10;
    constexpr float kReviveFps = 20.0f;
    // data() passes the name on as a C string, so FlyClip and ReviveClip have to be
    // null-terminated. The fly clip loops, while the revive clip ends after 10 / 20 = 0.5 seconds.
    eng::Resources::Register(std::string(FlyLibraryPath),
                             BuildLibrary({"FlyLib", {{FlyClip.data(), kHitFrames, kHitFps, Wrap::Loop, false}}}));
    eng::Resources::Register(
        std::string(ReviveLibraryPath),
        BuildLibrary({"ReviveLib", {{ReviveClip.data(), kReviveFrames, kReviveFps, Wrap::Once, false}}}));
  }
  for (const auto& lib : BuffLibraries()) eng::Resources::Register(BuffLibraryPath(lib.name), BuildLibrary(lib));
  for (const auto& scene : kScenes) {
    std::vector<std::string> sprites;
    // For SceneLib1 each sprite is scene_1 plus one of BattleBackground's suffixes, so a suffix
    // added there is covered here without a change.
    for (const auto suffix : BattleBackground::SpriteSuffixes) sprites.push_back(scene.sceneName + std::string(suffix));
    eng::Resources::Register(SceneCollectionPath(scene.sceneLib),
                             std::make_shared<tk2dSpriteCollectionData>(scene.sceneLib, sprites));
  }
  // The stage music and the skills' sounds the tables name.
  constexpr float kStageMusicSeconds = 60.0f;
  constexpr float kSkillSoundSeconds = 0.5f;
  // Sounds follow the table rows; a row with an empty name is passed over, and a name used by
  // several rows is registered once for each.
  for (const auto& [id, row] : QvGame::Table::TableManager::GetCopydetail())
    if (!row.get_CopyMusic().empty()) StandInAssets::RegisterSound(row.get_CopyMusic(), kStageMusicSeconds);
  for (const auto& [id, row] : QvGame::Table::TableManager::GetSkillDisplay())
    if (!row.get_Music().empty()) StandInAssets::RegisterSound(row.get_Music(), kSkillSoundSeconds);
}

// Each known clip has its completion event at the clip's own length, so the receiver hears of the
// end when playback gets there. An unknown name is logged and gives a default clip.
eng::AnimationClip BattleStandInAssets::LegacyClip(std::string_view name) {
  constexpr float kPickupSeconds = 1.0f;
  constexpr float kBannerSeconds = 1.5f;
  constexpr float kNumberSeconds = 0.75f;
  const auto once = [](std::string_view clip, float length, std::vector<eng::AnimationEvent> events) {
    return eng::AnimationClip{std::string(clip), length, eng::WrapMode::Once, std::move(events)};
  };
  if (name == DropCardClip)
    return once(name, kPickupSeconds, {Event(kPickupSeconds, DropBox::OnDropCardAnimFinishMessage)});
  if (name == DropItemClip)
    return once(name, kPickupSeconds, {Event(kPickupSeconds, DropBox::OnDropItemAnimFinishMessage)});
  if (name == DropMoneyClip)
    return once(name, kPickupSeconds, {Event(kPickupSeconds, DropMoney::OnDropMoneyAnimFinishMessage)});
  if (name == RoundTipClip)
    return once(name, kBannerSeconds, {Event(kBannerSeconds, RoundTip::OnAnimationCompletedMessage)});
  if (name == HeTiClip) {
    constexpr float kHeTiSeconds = 1.2f;
    constexpr float kWordsAt = 0.4f;
    return once(name, kHeTiSeconds,
                {Event(kWordsAt, HeTi::ShowWordsMessage), Event(kHeTiSeconds, HeTi::OnHeTiAnimationCompletedMessage)});
  }
  if (name == CardBattle::MarchClip) {
    constexpr float kMarchSeconds = 2.0f;
    // The flight lasts from 0.5 to 1.5 s, and the last half second runs from its end to the end of
    // the move.
    return once(name, kMarchSeconds,
                {Event(0.5f, CardBattle::OnStartFlyMessage), Event(1.5f, CardBattle::OnFlyEndMessage),
                 Event(kMarchSeconds, CardBattle::OnMoveEndMessage)});
  }
  if (name == HitNumberClip)
    return once(name, kNumberSeconds,
                {Event(0.0f, HitTextAnimation::OnTextShowMessage),
                 Event(kNumberSeconds, HitTextAnimation::AnimationCompletedMessage)});
  eng::Debug::LogError("no stand-in animation clip '" + std::string(name) + "'");
  return {};
}

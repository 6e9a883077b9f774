#include "core/roots/StandInAssets.h"

#include <exception>
#include <memory>
#include <set>
#include <string>

#include "core/SoundResource.h"
#include "core/roots/AudioPlayer.h"
#include "core/roots/ResourceManager.h"
#include "engine/AssetBundles.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PrefabAsset.h"
#include "engine/PrefabBuilder.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "ngui/UIAtlas.h"
#include "tables/TableMap.h"
#include "tables/TableRows.h"

namespace {
constexpr int kPlaceholderSize = 256;
constexpr float kMusicSeconds = 120.0f;
constexpr float kEffectSeconds = 1.0f;
constexpr int kSoundCount = SoundResource::CardEvolution + 1;

// Reads a table into a map of its own, so that the registry still loads it on first use (after
// the pre-login update has delivered a newer copy), and hands over each row. A bad table is
// reported; the others still register.
template <class Row, class F>
void FromTable(const char* table, F&& registerRow) {
  try {
    QvGame::Table::TableMap<Row> rows;
    Row().LoadTable(rows);
    for (const auto& [id, row] : rows) registerRow(row);
  } catch (const std::exception& e) {
    eng::Debug::LogError(std::string("stand-in assets: the ") + table + " table cannot be read: " + e.what());
  }
}
}  // namespace

std::string StandInAssets::BundleFileName(const std::string& pathBelowBundleFolder) {
  // Bundle addresses resolve by their path below the resources folder.
  std::string folder = ResourceManager::BundleFolder;
  return folder.substr(1) + pathBelowBundleFolder;
}

void StandInAssets::RegisterCore() {
  eng::Shader::Register(ResourceManager::CardPictureShader);
  eng::AssetBundles::Register(BundleFileName(ResourceManager::DefaultCardPicture), [] {
    return std::make_shared<eng::Texture>(ResourceManager::DefaultCardPicture, kPlaceholderSize, kPlaceholderSize);
  });
}

void StandInAssets::RegisterSounds() {
  for (int i = 0; i < kSoundCount; ++i) {
    const auto sound = static_cast<SoundResource::SoundName>(i);
    const bool music = sound == SoundResource::MainSceneMusic || sound == SoundResource::LoginSceneMusic;
    RegisterSound(SoundResource::ToString(sound), music ? kMusicSeconds : kEffectSeconds);
  }
}

void StandInAssets::RegisterSound(const std::string& name, float lengthSeconds) {
  const std::string file = std::string(ResourceManager::SoundFolder) + name + ResourceManager::BundleSuffix;
  eng::AssetBundles::Register(BundleFileName(file), [name, lengthSeconds, file] {
    return std::make_shared<eng::PrefabAsset>(
        file,
        [name, lengthSeconds](eng::PrefabBuilder& b) {
          auto root = b.Root(name);
          auto source = root->AddComponent<eng::AudioSource>();
          source->clip = std::make_shared<eng::AudioClip>(name, lengthSeconds);
          root->AddComponent<AudioPlayer>();
        },
        eng::PrefabOptions{});
  });
}

void StandInAssets::RegisterCardPicture(const std::string& name, int width, int height) {
  const std::string file = std::string(ResourceManager::CardPictureFolder) + name + ResourceManager::BundleSuffix;
  eng::AssetBundles::Register(BundleFileName(file),
                              [name, width, height] { return std::make_shared<eng::Texture>(name, width, height); });
}

void StandInAssets::RegisterNamedByTables() {
  std::set<std::string> done;
  auto once = [&done](const std::string& name) { return !name.empty() && done.insert(name).second; };
  FromTable<QvGame::Table::Tab_Appearance>("Appearance", [&](const auto& row) {
    if (once(row.get_BodyIcon())) RegisterCardPicture(row.get_BodyIcon(), kCardPictureWidth, kCardPictureHeight);
    // The combined attack's portraits load as card pictures too.
    if (once(row.get_HetiIcon())) RegisterCardPicture(row.get_HetiIcon(), kCardPictureWidth, kCardPictureHeight);
    // Head pictures are sprites of an atlas: an empty atlas of the name lets the lists show them.
    if (once(row.get_HeadAtlas()))
      eng::Resources::Register(ResourceManager::CardAtlasFolder + row.get_HeadAtlas(),
                               std::make_shared<UIAtlas>(row.get_HeadAtlas()));
  });
  FromTable<QvGame::Table::Tab_Copydetail>("Copydetail", [&](const auto& row) {
    if (once(row.get_CopyMusic())) RegisterSound(row.get_CopyMusic(), kMusicSeconds);
  });
  FromTable<QvGame::Table::Tab_SkillDisplay>("SkillDisplay", [&](const auto& row) {
    if (once(row.get_Music())) RegisterSound(row.get_Music(), kEffectSeconds);
  });
}

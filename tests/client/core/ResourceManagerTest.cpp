/*
 * Drives the resource loaders, the bundle cache and sound player creation through a test world.
 * Synchronous loads are checked by registering prefabs or assets under the folder prefixes and
 * then comparing results and error counts. Card pictures and sounds go through coroutines instead,
 * so those tests start a coroutine, step frames and then look at the texture, the player or the
 * bundle map. A bundle is found by its address plus a version; card bundles stay in the map after
 * use, while a sound bundle is dropped once its player exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/AssetBundleManager.h"
#include "core/roots/AudioManager.h"
#include "core/roots/AudioPlayer.h"
#include "core/roots/GameManager.h"
#include "core/roots/ResourceManager.h"
#include "engine/AssetBundle.h"
#include "engine/AudioLog.h"
#include "engine/FakeWebBackend.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "ngui/UIAtlas.h"
#include "ngui/UITexture.h"
#include "protocol/messages/SCBattleData.h"

namespace {

// The address helpers rebuild the full bundle address from root, folder, name and suffix, because
// the cache and the fake transport are looked up by that complete string.
class ResourceManagerTest : public ::testing::Test {
 protected:
  CoreTestWorld world;

  static ResourceManager& Resources() { return *ResourceManager::get_Instance(); }
  static std::string CardAddress(const std::string& name) {
    return ResourceManager::bundleRoot() + ResourceManager::CardPictureFolder + name + ResourceManager::BundleSuffix;
  }
  static std::string SoundAddress(const std::string& name) {
    return ResourceManager::bundleRoot() + ResourceManager::SoundFolder + name + ResourceManager::BundleSuffix;
  }
  static eng::Ref<UITexture> NewTexture() { return eng::GameObject::Create("Picture")->AddComponent<UITexture>(); }
};

// Every synchronous loader, named by the path it reads.
struct Loader {
  std::string path;
  std::function<bool()> loadsSomething;
};

// The lambdas copy the name because callers pass a literal: the temporary string made from it may
// be gone before the loop body runs a loader. The manager is captured by reference, so it must
// outlive the list.
std::vector<Loader> Loaders(const std::string& name) {
  auto& r = *ResourceManager::get_Instance();
  return {
      {name, [&r, name] { return r.LoadObject(name) != nullptr; }},
      {name, [&r, name] { return static_cast<bool>(r.LoadGameObject(name)); }},
      {ResourceManager::PopUpFolder + name, [&r, name] { return static_cast<bool>(r.LoadPopUp(name)); }},
      {ResourceManager::WindowFolder + name, [&r, name] { return static_cast<bool>(r.LoadWindow(name)); }},
      {ResourceManager::WidgetFolder + name, [&r, name] { return static_cast<bool>(r.loadWidget(name)); }},
      {ResourceManager::SoundFolder + name, [&r, name] { return static_cast<bool>(r.LoadSound(name)); }},
      {ResourceManager::CardAtlasFolder + name, [&r, name] { return r.LoadCardAtlas(name) != nullptr; }},
      {ResourceManager::ShopPictureFolder + name, [&r, name] { return r.LoadShopBottomPicTexture(name) != nullptr; }},
  };
}

// Registers a resource under the name in every loader's folder; prefab builds are counted.
void RegisterEverywhere(const std::string& name, int* builds) {
  // The prefab registry keeps this function and with it the raw pointer, so the counter has to
  // live for as long as these prefabs can be built.
  auto build = [builds](eng::PrefabBuilder& b) {
    ++*builds;
    b.Root("Thing");
  };
  // The empty prefix serves both LoadObject and LoadGameObject. Six loaders therefore read five
  // prefabs, and the quit test counts five builds for them, so a successful load does not by
  // itself mean a build.
  for (const char* folder : {"", ResourceManager::PopUpFolder, ResourceManager::WindowFolder,
                             ResourceManager::WidgetFolder, ResourceManager::SoundFolder})
    eng::Prefabs::Add(folder + name, build);
  eng::Resources::Register(ResourceManager::CardAtlasFolder + name, std::make_shared<UIAtlas>(name));
  eng::Resources::Register(ResourceManager::ShopPictureFolder + name, std::make_shared<eng::Texture>(name, 4, 4));
}

TEST_F(ResourceManagerTest, MissingResourceGivesNullAndOneErrorNamingIt) {
  for (const Loader& l : Loaders("Nowhere")) {
    // The first two loaders read the same path, so the second starts with one error already logged
    // for it. Comparing with the count before the call keeps them apart.
    const size_t before = world.CountLog(eng::LogType::Error, l.path);
    EXPECT_FALSE(l.loadsSomething()) << l.path;
    EXPECT_EQ(world.CountLog(eng::LogType::Error, l.path), before + 1) << l.path;
  }
  world.AllowErrors();
}

TEST_F(ResourceManagerTest, AfterQuitEveryLoaderGivesNullWithOneError) {
  int builds = 0;
  RegisterEverywhere("Here", &builds);
  // This pass proves that each name can be loaded, so a null later on is due to the quit flag and
  // not to an unregistered resource.
  for (const Loader& l : Loaders("Here")) EXPECT_TRUE(l.loadsSomething()) << l.path;
  EXPECT_EQ(builds, 5);
  EXPECT_TRUE(Resources().LoadGuideBattle());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);

  GameManager::isQuit = true;
  size_t errors = 0;
  for (const Loader& l : Loaders("Here")) {
    EXPECT_FALSE(l.loadsSomething()) << l.path;
    // With no errors before quit the total is exact: it runs from 1 to 8 over the loaders, and the
    // guide battle makes it 9.
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), ++errors) << l.path;
  }
  EXPECT_FALSE(Resources().LoadGuideBattle());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), errors + 1);
  EXPECT_EQ(builds, 5) << "nothing was built after quit";
  world.AllowErrors();
}

TEST_F(ResourceManagerTest, LoadedWindowStandsAtTheOriginWithScaleOne) {
  eng::Prefabs::Add(std::string(ResourceManager::WindowFolder) + "Sample", [](eng::PrefabBuilder& b) {
    auto root = b.Root("Sample");
    // The prefab is given an offset and a scale of its own, so the checks fail if the loader
    // leaves the prefab's transform as it was.
    root->transform()->SetLocalPosition({5, 6, 7});
    root->transform()->SetLocalScale({2, 2, 2});
  });
  auto window = Resources().LoadWindow("Sample");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->transform()->position(), eng::Vector3());
  EXPECT_EQ(window->transform()->localScale(), eng::Vector3::one());
  EXPECT_TRUE(window->activeInHierarchy());
}

TEST_F(ResourceManagerTest, AtlasOfAnotherTypeIsNull) {
  eng::Resources::Register(std::string(ResourceManager::CardAtlasFolder) + "Odd",
                           std::make_shared<eng::Texture>("Odd", 1, 1));
  world.ExpectLog(eng::LogType::Error, "another type");
  EXPECT_FALSE(Resources().LoadCardAtlas("Odd"));
}

TEST_F(ResourceManagerTest, StoredTutorialBattleParsesAndABadOneIsRefused) {
  auto battle = Resources().LoadGuideBattle();
  ASSERT_TRUE(battle);
  EXPECT_TRUE(battle->HasBattle());

  const auto folder = std::filesystem::temp_directory_path() / ("guide-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "guide");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader opens it.
  std::ofstream(folder / "guide" / "GuideBattle.bytes", std::ios::binary) << std::string("\x0a\x05\x01", 3);
  eng::Application::SetResourcesPath(folder.string());
  world.ExpectLog(eng::LogType::Error, "does not parse");
  EXPECT_FALSE(Resources().LoadGuideBattle());
  // Deleting the file changes the error from a parse failure to an absent resource, which shows
  // that the battle is read again and not kept from an earlier call.
  std::filesystem::remove_all(folder / "guide");
  world.ExpectLog(eng::LogType::Error, std::string("no resource ") + ResourceManager::GuideBattleResource);
  EXPECT_FALSE(Resources().LoadGuideBattle());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 2u);
  std::filesystem::remove_all(folder);
}

TEST_F(ResourceManagerTest, CardPictureShowsThePlaceholderUntilItsBundleIsCached) {
  StandInAssets::RegisterCardPicture("Hero7", 120, 160);
  auto host = Resources().gameObject();
  world.Steps(3);  // the placeholder picture arrives
  ASSERT_TRUE(Resources().defaultCardTexture);
  EXPECT_EQ(Resources().defaultCardTexture->name(), ResourceManager::DefaultCardPicture);

  auto first = NewTexture();
  // StartCoroutine runs the body up to its first wait, so the placeholder is already in place on
  // the next line without a frame step.
  Resources().StartCoroutine(ResourceManager::SetCardTexture(first, "Hero7", false));
  EXPECT_EQ(first->mainTexture(), Resources().defaultCardTexture);
  EXPECT_TRUE(first->shader());
  world.RunUntil([&] { return first->mainTexture()->name() == "Hero7"; }, 5);
  // With false as the last argument the widget takes the picture's size as its scale, 120 by 160;
  // the second widget passes true and keeps its 3 by 3.
  EXPECT_EQ(first->transform()->localScale(), eng::Vector3(120, 160, 1));
  ASSERT_TRUE(AssetBundleManager::getAssetBundle(CardAddress("Hero7"), 0)) << "card pictures stay cached";

  auto second = NewTexture();
  second->transform()->SetLocalScale({3, 3, 1});
  Resources().StartCoroutine(ResourceManager::SetCardTexture(second, "Hero7", true));
  ASSERT_TRUE(second->mainTexture());
  EXPECT_EQ(second->mainTexture()->name(), "Hero7") << "a cached picture is assigned in the same frame";
  EXPECT_EQ(second->transform()->localScale(), eng::Vector3(3, 3, 1)) << "keep-scale";
  EXPECT_TRUE(host);
}

TEST_F(ResourceManagerTest, BundleCacheIsKeyedByAddressAndVersion) {
  StandInAssets::RegisterCardPicture("Hero8", 8, 8);
  const std::string address = CardAddress("Hero8");
  Resources().StartCoroutine(AssetBundleManager::downloadAssetBundle(address, 2));
  world.Steps(2);
  EXPECT_TRUE(AssetBundleManager::getAssetBundle(address, 2));
  EXPECT_FALSE(AssetBundleManager::getAssetBundle(address, 0));
  // Version 20 is tried because its key begins with the whole key for version 2, so a match on the
  // prefix would wrongly find the bundle.
  EXPECT_FALSE(AssetBundleManager::getAssetBundle(address, 20)) << "keys are address followed by version";
  AssetBundleManager::Unload(address, 2, true);
  EXPECT_FALSE(AssetBundleManager::getAssetBundle(address, 2));
  // A null bundle does not prove that the entry is gone, since a failed download leaves a key
  // without a bundle. The map itself is therefore checked as well.
  EXPECT_EQ(AssetBundleManager::bundles.count(AssetBundleManager::Key(address, 2)), 0u);
}

TEST_F(ResourceManagerTest, FailedDownloadKeepsTheKeyWithoutABundle) {
  Resources();  // its placeholder request goes to the real transport
  auto web = std::make_shared<eng::FakeWebBackend>();
  eng::WebBackend::Install(web);
  const std::string address = CardAddress("Lost");
  web->SetError(address, "404 Not Found");
  auto picture = NewTexture();
  Resources().StartCoroutine(ResourceManager::SetCardTexture(picture, "Lost", false));
  const auto placeholder = picture->mainTexture();
  ASSERT_TRUE(placeholder);
  world.ExpectLog(eng::LogType::Error, "404 Not Found");
  world.Steps(4);
  // The key stays in the map as a record of the attempt. It makes the later download end without a
  // second request or a second error, so a failed address is not tried again while its key
  // remains.
  ASSERT_EQ(AssetBundleManager::bundles.count(AssetBundleManager::Key(address, 0)), 1u);
  EXPECT_FALSE(AssetBundleManager::getAssetBundle(address, 0));
  EXPECT_EQ(picture->mainTexture(), placeholder) << "the card keeps the placeholder";

  auto again = Resources().StartCoroutine(AssetBundleManager::downloadAssetBundle(address, 0));
  world.Step();
  EXPECT_TRUE(again.isDone()) << "a known key ends after one frame";
  EXPECT_EQ(std::count(web->requests().begin(), web->requests().end(), address), 1);
  EXPECT_EQ(world.CountLog(eng::LogType::Error, "404"), 1u);
}

TEST_F(ResourceManagerTest, SoundPlayerIsMadeOnceAndItsBundleReleased) {
  StandInAssets::RegisterSound("bgm_login", 0.25f);
  auto audio = AudioManager::get_Instance();
  audio->PlaySound(AudioManager::Music, "bgm_login", false, 0.0f, 1.0f);
  world.RunUntil([&] { return static_cast<bool>(audio->getAudioPlayer("bgm_login")); }, 5);
  auto player = audio->getAudioPlayer("bgm_login");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->url, SoundAddress("bgm_login"));
  EXPECT_EQ(player->soundType, AudioManager::Music);
  EXPECT_EQ(player->transform()->parent(), audio->transform());
  ASSERT_EQ(eng::AudioLog::Entries().size(), 1u);
  const std::string key = AssetBundleManager::Key(SoundAddress("bgm_login"), 0);
  EXPECT_EQ(AssetBundleManager::bundles.count(key), 0u) << "the sound bundle goes once its player is made";

  world.RunFor(0.5f);  // the clip ends
  // The second request differs in its loop flag and its pitch. Both appear in the new log entry
  // while the player object stays the same, so an existing player is reused with the new settings.
  audio->StartCoroutine(ResourceManager::CreateAudioPlayer("bgm_login", true, 0.0f, 2.0f, AudioManager::Music));
  world.RunUntil([] { return eng::AudioLog::Entries().size() == 2; }, 5);
  EXPECT_EQ(audio->GetComponentsInChildren<AudioPlayer>().size(), 1u) << "no second instance";
  EXPECT_EQ(audio->getAudioPlayer("bgm_login"), player);
  EXPECT_EQ(AssetBundleManager::bundles.count(key), 0u);
  ASSERT_EQ(eng::AudioLog::Entries().size(), 2u);
  EXPECT_EQ(eng::AudioLog::Entries()[1].pitch, 2.0f);
  EXPECT_TRUE(eng::AudioLog::Entries()[1].loop);
}

TEST_F(ResourceManagerTest, MissingSoundBundleStaysSilent) {
  auto audio = AudioManager::get_Instance();
  world.ExpectLog(eng::LogType::Error, "no such file");
  audio->PlaySound(AudioManager::Effect, "nothing_here", false, 0.0f, 1.0f);
  world.Steps(4);
  EXPECT_FALSE(audio->getAudioPlayer("nothing_here"));
  EXPECT_TRUE(eng::AudioLog::Entries().empty());
  // No frame is stepped after this start, so the last check covers what the coroutine does before
  // its first wait.
  audio->StartCoroutine(ResourceManager::CreateAudioPlayer("", false, 0.0f, 1.0f, AudioManager::Effect));
  EXPECT_TRUE(audio->players.empty());
}

}  // namespace

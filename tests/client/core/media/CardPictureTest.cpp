/*
 * Checks how card pictures get from table rows to widgets: small icons, large cards, star frames,
 * shop pictures, and the atlas service that loads and caches them. The fixture writes small Card
 * and Appearance tables into a temporary folder and registers matching atlases and body pictures.
 * A card id then leads through its Card row to an Appearance row, and from there to a head sprite
 * in an atlas and a separately loaded body picture. Head sprites are set at once, while a body
 * picture that is not yet cached arrives some frames later.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/CardAtlas.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/CardFrames.h"
#include "core/roots/CardIcon.h"
#include "core/roots/CardLarge.h"
#include "core/roots/ResourceManager.h"
#include "engine/Application.h"
#include "engine/AssetBundles.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "ngui/UIAtlas.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"

namespace {

using eng::Ref;
using eng::Vector3;
using Games::LogicObject::UserCardItem;

// Card rows: 39 cells after the id, Appearance in cell 2, Star in 3, Element in 11.
std::string CardRow(int id, int appearance, int star, int element) {
  // The id is written separately, so index i here is table cell i + 1: Appearance in cell 2 is
  // index 1, and Element in cell 11 is index 10.
  std::vector<std::string> cells(39, "0");
  cells[0] = "card";
  cells[1] = std::to_string(appearance);
  cells[2] = std::to_string(star);
  cells[10] = std::to_string(element);
  std::string line = std::to_string(id);
  // Each cell brings its own leading tab, which leaves no stray tab at the end of the row.
  for (const auto& c : cells) line += "\t" + c;
  return line + "\n";
}

// Appearance rows: HeadIcon in cell 3, HeadAtlas in 4, BodyIcon in 5.
std::string AppearanceRow(int id, const std::string& head, const std::string& atlas, const std::string& body) {
  return std::to_string(id) + "\tnote\t0\t" + head + "\t" + atlas + "\t" + body + "\tba\th\tx\t0\t0\t0\ti\tia\n";
}

class CardPictureTest : public ::testing::Test {
 protected:
  CardPictureTest() {
    // The process id keeps test processes that run at the same time out of each other's folders.
    data_ = std::filesystem::temp_directory_path() / ("card-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(data_);
    eng::Application::SetPersistentDataPath(data_.string());
    // Tables are read on first use and then kept, so rows from an earlier test have to be dropped
    // before new files are written.
    QvGame::Table::TableManager::ResetAll();
    // Rows 1 and 2 share an atlas, which lets a test see whether it is loaded once. Row 3 names an
    // atlas that is deliberately not registered.
    Write("Appearance", AppearanceRow(1, "head_a", "AtlasA", "body_a") +
                            AppearanceRow(2, "head_b", "AtlasA", "body_b") +
                            AppearanceRow(3, "head_c", "AtlasMissing", "body_c"));
    // Cards 100 and 101 are valid. Card 102 names an Appearance row that does not exist, 103 and
    // 104 have stars just past either end of the tables (8 and -1), 105 has a valid star but
    // element 5 outside its table, and 106 points to the unregistered atlas.
    Write("Card", CardRow(100, 1, 0, 0) + CardRow(101, 2, 7, 4) + CardRow(102, 99, 1, 1) + CardRow(103, 1, 8, 1) +
                      CardRow(104, 1, -1, 1) + CardRow(105, 1, 3, 5) + CardRow(106, 3, 2, 2));
    atlasA_ = RegisterAtlas("AtlasA", {{"head_a", 82, 82}, {"head_b", 90, 80}});
    StandInAssets::RegisterCardPicture("body_a", 225, 300);
    StandInAssets::RegisterCardPicture("body_b", 200, 310);
  }
  ~CardPictureTest() override {
    QvGame::Table::TableManager::ResetAll();
    // The overload with an error code does not throw when removal fails, which matters inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  void Write(const std::string& table, const std::string& rows) const {
    // Rows go into the updated copy of a table, which is read in place of the built-in one.
    const std::filesystem::path path = QvGame::Table::TableManager::UpdatedCopyPath(table);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any table is read.
    std::ofstream(path, std::ios::binary) << rows;
  }
  // Registering the same name again replaces the earlier atlas, which the cache tests use to tell
  // a cached atlas from a newly loaded one.
  static std::shared_ptr<UIAtlas> RegisterAtlas(const std::string& name, std::vector<UIAtlas::Sprite> sprites) {
    auto atlas = std::make_shared<UIAtlas>(name, std::move(sprites));
    eng::Resources::Register(ResourceManager::CardAtlasFolder + name, atlas);
    return atlas;
  }
  static Ref<UISprite> NewSprite(const std::string& name) {
    auto sprite = eng::GameObject::Create(name)->AddComponent<UISprite>();
    // A marker name: a sprite that still reads "before" was not touched.
    sprite->SetSpriteName("before");
    return sprite;
  }
  // Leaving out the second star sprite gives the plain form of the icon, which shows no star
  // decoration.
  static Ref<CardIcon> NewIcon(bool withStarB = true) {
    auto icon = eng::GameObject::Create("Icon")->AddComponent<CardIcon>();
    icon->headSprite = NewSprite("Head");
    icon->starSpriteA = NewSprite("StarA");
    if (withStarB) icon->starSpriteB = NewSprite("StarB");
    return icon;
  }
  static Ref<CardLarge> NewLarge() {
    auto large = eng::GameObject::Create("Large")->AddComponent<CardLarge>();
    large->bodyTexture = eng::GameObject::Create("Body")->AddComponent<UITexture>();
    // An unusual scale, so that resizing to the picture can be told from leaving the widget alone.
    large->bodyTexture->transform()->SetLocalScale({5, 5, 1});
    large->frameSprite = NewSprite("Frame");
    large->elementSprite = NewSprite("Element");
    return large;
  }
  static AtlasManager& Atlases() { return *AtlasManager::get_Instance(); }

  CoreTestWorld world;
  std::shared_ptr<UIAtlas> atlasA_;

 private:
  std::filesystem::path data_;
};

TEST_F(CardPictureTest, IconShowsTheHeadSpriteAndTheStarDecorations) {
  struct Case {
    int templateId;
    const char* head;
    Vector3 size;
    size_t star;
  };
  // The expected size is the sprite's size in the atlas, and the star is an index into both frame
  // name tables.
  for (const Case& c : {Case{100, "head_a", {82, 82, 1}, 0}, Case{101, "head_b", {90, 80, 1}, 7}}) {
    auto icon = NewIcon();
    icon->SetCardTemplateID(c.templateId);
    EXPECT_EQ(icon->headSprite->atlas(), atlasA_) << c.templateId;
    EXPECT_EQ(icon->headSprite->spriteName(), c.head);
    EXPECT_EQ(icon->headSprite->transform()->localScale(), c.size) << "made pixel-perfect";
    EXPECT_EQ(icon->starSpriteA->spriteName(), UserCardItem::iconFrameNames[c.star]);
    EXPECT_EQ(icon->starSpriteB->spriteName(), UserCardItem::iconFrameNames2[c.star]);
    EXPECT_EQ(icon->starSpriteA->transform()->localScale(), (Vector3{1, 1, 1})) << "names only";
  }
}

TEST_F(CardPictureTest, LargeCardShowsBodyFrameAndElementOnceThePictureArrives) {
  auto large = NewLarge();
  // Named after star 7 and element 4, the values of card 101, so both sprites can be found and
  // sized from this atlas.
  auto frames =
      std::make_shared<UIAtlas>("Frames", std::vector<UIAtlas::Sprite>{{UserCardItem::cardLargeFrameNames[7], 240, 320},
                                                                       {UserCardItem::attributeIconNames[4], 40, 40}});
  large->frameSprite->SetAtlas(frames);
  large->elementSprite->SetAtlas(frames);
  large->SetCardTemplateID(101);
  EXPECT_EQ(large->templateId, 101);
  EXPECT_EQ(large->frameSprite->spriteName(), UserCardItem::cardLargeFrameNames[7]);
  EXPECT_EQ(large->frameSprite->transform()->localScale(), (Vector3{240, 320, 1}));
  EXPECT_EQ(large->elementSprite->spriteName(), UserCardItem::attributeIconNames[4]);
  EXPECT_EQ(large->elementSprite->transform()->localScale(), (Vector3{40, 40, 1}));
  // The body picture is loaded over several frames, unlike the frame and element checked above.
  // Comparing the name makes sure that it is the one asked for.
  world.RunUntil(
      [&] { return large->bodyTexture->mainTexture() && large->bodyTexture->mainTexture()->name() == "body_b"; }, 10);
  EXPECT_EQ(large->bodyTexture->shader(), eng::Shader::Find(ResourceManager::CardPictureShader));
  EXPECT_EQ(large->bodyTexture->transform()->localScale(), (Vector3{200, 310, 1}));

  // Keeping the widget's size: the same picture, cached now, and no resize.
  auto kept = eng::GameObject::Create("Kept")->AddComponent<UITexture>();
  kept->transform()->SetLocalScale({5, 5, 1});
  Atlases().SetBodyNameRemainScale(kept, "body_b");
  EXPECT_EQ(kept->mainTexture(), large->bodyTexture->mainTexture()) << "a cached picture is set at once";
  EXPECT_EQ(kept->transform()->localScale(), (Vector3{5, 5, 1}));
}

TEST_F(CardPictureTest, MissingRowsAndOutOfTableValuesAreLoggedAndChangeNothing) {
  struct Case {
    int templateId;
    const char* log;
  };
  // The cases fail at successive stages: no Card row, no Appearance row, then a star above and one
  // below the range.
  const Case cases[] = {{999, "no Card row 999"},
                        {102, "names no Appearance row 99"},
                        {103, "outside the sprite tables"},
                        {104, "outside the sprite tables"}};
  for (const auto& c : cases) {
    world.ExpectLog(eng::LogType::Error, c.log);
    auto icon = NewIcon();
    icon->SetCardTemplateID(c.templateId);
    for (const auto& s : {icon->headSprite, icon->starSpriteA, icon->starSpriteB})
      EXPECT_EQ(s->spriteName(), "before") << c.templateId;
    // The head must stay untouched too, even for cards 103 and 104, whose head picture itself
    // could be found.
    EXPECT_FALSE(icon->headSprite->atlas());

    auto large = NewLarge();
    large->SetCardTemplateID(c.templateId);
    // The requested id is kept even though nothing could be shown for it.
    EXPECT_EQ(large->templateId, c.templateId);
    EXPECT_EQ(large->frameSprite->spriteName(), "before") << c.templateId;
    EXPECT_EQ(large->elementSprite->spriteName(), "before") << c.templateId;
  }
  world.ExpectLog(eng::LogType::Error, "star or element outside");
  auto large = NewLarge();
  // Star 3 is valid, but the element is not. Both are checked before anything is set, so the frame
  // stays as it was and no body is requested.
  large->SetCardTemplateID(105);  // element 5
  EXPECT_EQ(large->frameSprite->spriteName(), "before");
  // Gives a wrongly requested picture some frames to arrive before its absence is checked.
  world.Steps(3);
  EXPECT_FALSE(large->bodyTexture->mainTexture()) << "no body picture was asked for";

  auto coloured = NewIcon();
  // The colour is applied to the head sprite even when the card has no row.
  coloured->SetCardTemplateID(999, Color(1, 0, 0, 1));
  EXPECT_EQ(coloured->headSprite->color(), Color(1, 0, 0, 1));

  world.ExpectLog(eng::LogType::Error, "no Card row 998");
  auto body = eng::GameObject::Create("Body")->AddComponent<UITexture>();
  auto head = NewSprite("Head");
  // The head call fails at the Card row and the body call at the Appearance row, so each of the
  // direct setters meets one of the two lookup failures.
  Atlases().setHeadByTempletID(head, 998);
  Atlases().setBodyByTempletID(body, 102);
  world.Steps(3);
  EXPECT_EQ(head->spriteName(), "before");
  EXPECT_FALSE(body->mainTexture());
}

TEST_F(CardPictureTest, FramesFollowTheStarAtAnyDepthAndEmptyOutsideTheTables) {
  // The frames below a nested part, as a ranked opponent's item holds them; a pooled item still
  // shows the card it showed before, so a card without a frame empties both.
  auto item = eng::GameObject::Create("Item");
  auto picture = eng::GameObject::Create("Picture");
  picture->transform()->SetParent(item->transform(), false);
  auto frame = NewSprite(std::string(CardFrames::kFrameChild));
  auto frame2 = NewSprite(std::string(CardFrames::kFrame2Child));
  // One frame sits two levels below the item and the other directly under it, so the search by
  // name has to cover all levels.
  frame->transform()->SetParent(picture->transform(), false);
  frame2->transform()->SetParent(item->transform(), false);
  CardFrames::Show(item, 101);  // star 7
  EXPECT_EQ(frame->spriteName(), UserCardItem::iconFrameNames[7]);
  EXPECT_EQ(frame2->spriteName(), UserCardItem::iconFrameNames2[7]);
  for (const int templateId : {999, 103, 104}) {  // no row, star 8, star -1
    SCOPED_TRACE(templateId);
    world.ExpectLog(eng::LogType::Error, "Card frames of Item: card template " + std::to_string(templateId));
    // Card 101 fills both frames again in each round, so the empty names below are the work of the
    // failing card and not left from the round before.
    CardFrames::Show(item, 101);
    CardFrames::Show(item, templateId);
    EXPECT_EQ(frame->spriteName(), "");
    EXPECT_EQ(frame2->spriteName(), "");
  }
}

TEST_F(CardPictureTest, IconWithoutSecondStarShowsOnlyTheHead) {
  auto icon = NewIcon(false);
  // With no second star sprite the star is never looked up, so star 8 neither logs an error nor
  // stops the head from being shown.
  icon->SetCardTemplateID(103);  // a star the tables lack does not matter here
  EXPECT_EQ(icon->headSprite->spriteName(), "head_a");
  EXPECT_EQ(icon->starSpriteA->spriteName(), "before");
}

TEST_F(CardPictureTest, HeadSpritesLoadEachAtlasOnceAndKeepAFailedOneUntilClean) {
  auto sprite = NewSprite("Head");
  // An empty name, a null sprite and an unknown head are all turned down before any atlas is
  // loaded, as the empty cache below confirms.
  EXPECT_FALSE(Atlases().SetSprite(sprite, ""));
  EXPECT_FALSE(Atlases().SetSprite(nullptr, "head_a"));
  EXPECT_FALSE(Atlases().SetSprite(sprite, "head_unknown"));
  EXPECT_EQ(sprite->spriteName(), "before");
  EXPECT_TRUE(Atlases().atlasCache.empty());

  EXPECT_TRUE(Atlases().SetSprite(sprite, "head_a"));
  // The second AtlasA takes the place of the first in the resources. Getting atlasA_ for head_b
  // can then only mean that the cache was used.
  auto replacement = RegisterAtlas("AtlasA", {{"head_a", 1, 1}, {"head_b", 1, 1}});
  auto other = NewSprite("Other");
  EXPECT_TRUE(Atlases().SetSprite(other, "head_b"));
  EXPECT_EQ(other->atlas(), atlasA_) << "the second head of the atlas used the cached atlas";
  EXPECT_EQ(Atlases().atlasCache.size(), 1u);

  world.ExpectLog(eng::LogType::Error, "AtlasMissing");
  auto missing = NewSprite("Missing");
  // True means that the head is known from the tables, not that its atlas could be loaded: the
  // sprite gets its name but no atlas.
  EXPECT_TRUE(Atlases().SetSprite(missing, "head_c"));
  EXPECT_FALSE(missing->atlas());
  EXPECT_EQ(missing->spriteName(), "head_c");
  // The atlas can be loaded from here on, but the failure is held in the cache until Clean.
  auto late = RegisterAtlas("AtlasMissing", {{"head_c", 60, 60}});
  EXPECT_TRUE(Atlases().SetSprite(missing, "head_c"));
  EXPECT_FALSE(missing->atlas()) << "a failed atlas is not tried again";

  // Empties the cache, failed entries included, so the next requests load both the late atlas and
  // the replacement.
  AtlasManager::Clean();
  EXPECT_TRUE(Atlases().atlasCache.empty());
  EXPECT_TRUE(Atlases().SetSprite(missing, "head_c"));
  EXPECT_EQ(missing->atlas(), late);
  EXPECT_TRUE(Atlases().SetSprite(other, "head_b"));
  EXPECT_EQ(other->atlas(), replacement);
}

TEST_F(CardPictureTest, ShopPicturesAreCachedOnlyWhenLoaded) {
  auto texture = eng::GameObject::Create("Shop")->AddComponent<UITexture>();
  world.ExpectLog(eng::LogType::Error, "gift_pack");
  // Unlike a head sprite, a shop picture that fails to load returns false and leaves nothing in
  // the cache, so it can succeed later without a Clean.
  EXPECT_FALSE(Atlases().SetShopBottomTexture(texture, "gift_pack"));
  EXPECT_FALSE(Atlases().SetShopBottomTexture(texture, ""));
  EXPECT_TRUE(Atlases().shopTextureCache.empty());

  auto picture = std::make_shared<eng::Texture>("gift_pack", 300, 120);
  // The same name that failed above now loads on the next request.
  eng::Resources::Register(ResourceManager::ShopPictureFolder + std::string("gift_pack"), picture);
  EXPECT_TRUE(Atlases().SetShopBottomTexture(texture, "gift_pack"));
  EXPECT_EQ(texture->mainTexture(), picture);
  EXPECT_EQ(texture->shader(), eng::Shader::Find(ResourceManager::CardPictureShader));
  EXPECT_EQ(texture->transform()->localScale(), (Vector3{300, 120, 1}));
  // A picture of another size under the same name. The sprite of 300 by 120 coming back shows that
  // the cache answered.
  eng::Resources::Register(ResourceManager::ShopPictureFolder + std::string("gift_pack"),
                           std::make_shared<eng::Texture>("gift_pack", 1, 1));
  EXPECT_TRUE(Atlases().SetShopBottomTexture(texture, "gift_pack"));
  EXPECT_EQ(texture->mainTexture(), picture);
}

TEST_F(CardPictureTest, EachSceneHasItsOwnServiceWithEmptyCaches) {
  // Puts an atlas into the first service's cache, so the empty cache at the end shows that nothing
  // was carried over.
  Atlases().SetSprite(NewSprite("Head"), "head_a");
  auto first = AtlasManager::get_Instance();
  EXPECT_EQ(first->gameObject()->name(), AtlasManager::ObjectName);
  eng::Object::Destroy(first->gameObject());  // as a scene change does: it is not kept
  // Destruction takes effect in the step, so the lookup below can no longer return the old
  // service.
  world.Step();
  // The object has a different name from the one the service gives itself, so it has to be found
  // by its component.
  auto placed = eng::GameObject::Create("SceneServices")->AddComponent<AtlasManager>();
  EXPECT_EQ(AtlasManager::get_Instance(), placed) << "one placed in the scene is found";
  EXPECT_TRUE(placed->atlasCache.empty());
}

TEST_F(CardPictureTest, AtlasListFindsTheFirstOfAName) {
  auto list = eng::GameObject::Create("Atlases")->AddComponent<CardAtlas>();
  auto second = std::make_shared<UIAtlas>("AtlasA");
  // The null entry has to be skipped, and of the two atlases with the same name the earlier one
  // wins.
  list->atlases = {nullptr, atlasA_, second};
  EXPECT_EQ(list->GetAtlasByName("AtlasA"), atlasA_);
  EXPECT_EQ(list->GetAtlasByName("AtlasZ"), nullptr);
}

TEST_F(CardPictureTest, TheTablesNameEveryStandInPictureAndSoundOnceAndStayUnloaded) {
  // Drops the bundles the fixture registered, so the ones found below can only come from the table
  // scan.
  eng::AssetBundles::Reset();
  StandInAssets::RegisterNamedByTables();
  // body_c appears only in the Appearance table and was never registered by the fixture.
  for (const char* picture : {"body_a", "body_b", "body_c"})
    EXPECT_TRUE(eng::AssetBundles::Find(StandInAssets::BundleFileName(std::string(ResourceManager::CardPictureFolder) +
                                                                      picture + ResourceManager::BundleSuffix)))
        << picture;
  // The sample skill sounds come from the built-in table.
  EXPECT_TRUE(eng::AssetBundles::Find(StandInAssets::BundleFileName(std::string(ResourceManager::SoundFolder) +
                                                                    "sfx_slash" + ResourceManager::BundleSuffix)));
  // Read aside: the registry still reads each table on first use, after any update.
  const size_t reads = eng::test::World::CountLog(eng::LogType::Log, QvGame::Table::TableManager::kReadingBuiltInCopy) +
                       eng::test::World::CountLog(eng::LogType::Log, QvGame::Table::TableManager::kReadingUpdatedCopy);
  // This first lookup must add exactly one reading message. None would mean that the scan had
  // already loaded the table into the registry.
  ASSERT_NE(QvGame::Table::TableManager::GetAppearanceByID(1), nullptr);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, QvGame::Table::TableManager::kReadingUpdatedCopy) +
                eng::test::World::CountLog(eng::LogType::Log, QvGame::Table::TableManager::kReadingBuiltInCopy),
            reads + 1);
}

}  // namespace

/*
 * Checks the widgets that show a sprite, a texture or text: how they take their size from what
 * they show, how colours are limited, and how they appear in a hierarchy dump. Size is written to
 * the object's local scale, so the tests read it from the transform. The atlas that sprites draw
 * their sizes from is tested as a named asset as well.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/HierarchyDump.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIAtlas.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

namespace {

class WidgetTest : public ::testing::Test {
 protected:
  eng::test::World world;
  eng::Ref<eng::GameObject> card = eng::GameObject::Create("Card");
};

TEST_F(WidgetTest, MakePixelPerfectTakesTheSizeOfWhatIsShown) {
  auto atlas = std::make_shared<UIAtlas>("Heads", std::vector<UIAtlas::Sprite>{{"head_1", 82, 82}, {"star", 20, 24}});
  auto sprite = card->AddComponent<UISprite>();
  sprite->SetAtlas(atlas);
  sprite->SetSpriteName("star");
  sprite->MakePixelPerfect();
  EXPECT_EQ(card->transform()->localScale(), (eng::Vector3{20, 24, 1}));

  // A name the atlas lacks, or no atlas at all, leaves the size as it was.
  sprite->SetSpriteName("missing");
  sprite->MakePixelPerfect();
  sprite->SetAtlas(nullptr);
  sprite->MakePixelPerfect();
  EXPECT_EQ(card->transform()->localScale(), (eng::Vector3{20, 24, 1}));

  auto body = eng::GameObject::Create("Body");
  body->transform()->SetLocalScale({225, 300, 1});
  auto texture = body->AddComponent<UITexture>();
  // With no texture set there is no size to take, so the scale set by hand stays.
  texture->MakePixelPerfect();
  EXPECT_EQ(body->transform()->localScale(), (eng::Vector3{225, 300, 1}));
  texture->SetMainTexture(std::make_shared<eng::Texture>("hero_7", 320, 480));
  texture->MakePixelPerfect();
  EXPECT_EQ(body->transform()->localScale(), (eng::Vector3{320, 480, 1}));
}

TEST_F(WidgetTest, ColourChannelsSaturateAndAlphaIsTheColoursAlpha) {
  auto label = card->AddComponent<UILabel>();
  EXPECT_EQ(label->color(), Color::white());
  // Channels run from 0 to 1, so byte-style values such as 255 end up as plain white.
  label->SetColor({255, 255, 255, 255});
  EXPECT_EQ(label->color(), Color::white());
  label->SetColor({-1, 0.5f, 2, 0.25f});
  EXPECT_EQ(label->color(), (Color{0, 0.5f, 1, 0.25f}));
  // The alpha is limited to 1 in the same way, and the other channels keep their values.
  label->SetAlpha(3);
  EXPECT_EQ(label->alpha(), 1.0f);
  EXPECT_EQ(label->color().g, 0.5f);
}

TEST_F(WidgetTest, AnAtlasIsADataAssetAndAddingANameAgainKeepsTheLatestSize) {
  auto atlas = std::make_shared<UIAtlas>("Heads");
  atlas->AddSprite({"a", 1, 2});
  atlas->AddSprite({"b", 3, 4});
  atlas->AddSprite({"a", 5, 6});
  // The second entry named a replaces the first, which leaves two names and the width 5 instead of
  // 1.
  ASSERT_EQ(atlas->spriteList().size(), 2u);
  EXPECT_EQ(atlas->GetSprite("a")->width, 5);
  EXPECT_EQ(atlas->GetSprite("c"), nullptr);

  eng::Resources::Register("CardAtlas/Heads", atlas);
  EXPECT_EQ(eng::Resources::Load<UIAtlas>("CardAtlas/Heads"), atlas);
  eng::Resources::Register("Pictures/Hero", std::make_shared<eng::Texture>("Hero", 1, 1));
  // A path that holds another type of asset loads as null, not as a wrongly typed atlas.
  EXPECT_EQ(eng::Resources::Load<UIAtlas>("Pictures/Hero"), nullptr);
}

TEST_F(WidgetTest, TheDumpShowsTextSpriteTextureAndTint) {
  auto title = eng::GameObject::Create("Title");
  title->transform()->SetParent(card->transform());
  auto label = title->AddComponent<UILabel>();
  label->SetText("[ff0000]Lv 12");
  label->SetColor(Color::red());
  auto sprite = card->AddComponent<UISprite>();
  sprite->SetAtlas(std::make_shared<UIAtlas>("Frames"));
  // The atlas is empty, yet the name is kept and dumped: setting a name does not depend on the
  // atlas having it.
  sprite->SetSpriteName("frame_3");
  sprite->SetAlpha(0.5f);
  auto texture = card->AddComponent<UITexture>();
  texture->SetMainTexture(std::make_shared<eng::Texture>("hero_7", 4, 4));
  texture->SetShader(eng::Shader::Register("Unlit/Card"));

  const std::string dump = eng::HierarchyDump::Dump(card);
  // The label sits on a child, so dumping the card has to include its descendants. The colour code
  // in the text is printed as written and leaves the tint alone.
  EXPECT_NE(dump.find("text=\"[ff0000]Lv 12\" color=(1,0,0,1)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("atlas=Frames sprite=\"frame_3\" color=(1,1,1,0.5)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("texture=hero_7 shader=Unlit/Card"), std::string::npos) << dump;
}

}  // namespace

/*
 * Checks image buttons, which swap a sprite's name to show the normal, hover, pressed and disabled
 * looks. A button's enabled state is that of the collider on its object, so two buttons on one
 * object share it and have to be repainted together. The tests change the state or send touches,
 * then read the names from the target sprites.
 */
#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"

namespace {

eng::Ref<UISprite> SpriteChild(const eng::Ref<eng::GameObject>& parent, const char* name) {
  auto go = eng::GameObject::Create(name);
  go->transform()->SetParent(parent->transform());
  return go->AddComponent<UISprite>();
}

eng::Ref<UIImageButton> Button(const eng::Ref<eng::GameObject>& go, eng::Ref<UISprite> target, const char* prefix) {
  auto b = go->AddComponent<UIImageButton>();
  b->target = target;
  b->normalSprite = std::string(prefix) + "_normal";
  b->hoverSprite = std::string(prefix) + "_hover";
  b->pressedSprite = std::string(prefix) + "_pressed";
  b->disabledSprite = std::string(prefix) + "_disabled";
  // The names are filled in after AddComponent, so the button has to be painted once more to show
  // them.
  b->UpdateImage();
  return b;
}

// One object carrying two image buttons, each painting its own sprite.
class ImageButtonTest : public ::testing::Test {
 protected:
  ImageButtonTest() {
    go = eng::GameObject::Create("Buy");
    collider = go->AddComponent<eng::BoxCollider>();
    frame = SpriteChild(go, "Frame");
    icon = SpriteChild(go, "Icon");
    first = Button(go, frame, "frame");
    second = Button(go, icon, "icon");
  }

  eng::test::World world;
  eng::Ref<eng::GameObject> go;
  eng::Ref<eng::BoxCollider> collider;
  eng::Ref<UISprite> frame, icon;
  eng::Ref<UIImageButton> first, second;
};

TEST_F(ImageButtonTest, DisablingOneButtonRepaintsBothAndBlocksTouches) {
  // Both buttons read the same collider, so switching it off through the second disables the first
  // as well.
  second->set_isEnabled(false);
  EXPECT_FALSE(collider->enabled());
  EXPECT_FALSE(first->isEnabled());
  EXPECT_EQ(frame->spriteName(), "frame_disabled");
  EXPECT_EQ(icon->spriteName(), "icon_disabled");
  EXPECT_FALSE(world.Tap(go)) << "a disabled image button's collider takes no touch";

  first->set_isEnabled(true);
  EXPECT_EQ(frame->spriteName(), "frame_normal");
  EXPECT_EQ(icon->spriteName(), "icon_normal");
  EXPECT_TRUE(world.Tap(go));
}

TEST_F(ImageButtonTest, SettingTheSameStateOrHavingNoColliderChangesNothing) {
  frame->SetSpriteName("custom");
  first->set_isEnabled(true);
  EXPECT_EQ(frame->spriteName(), "custom") << "no change, no repaint";

  auto bare = eng::GameObject::Create("Bare");
  auto sprite = SpriteChild(bare, "Look");
  auto button = Button(bare, sprite, "bare");
  // Without a collider there is nothing to switch on: the button counts as disabled and keeps the
  // disabled look it got when it was set up.
  button->set_isEnabled(true);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(sprite->spriteName(), "bare_disabled");
}

TEST_F(ImageButtonTest, TouchesShowTheirLooksAndReleaseRepaintsAll) {
  ASSERT_TRUE(world.Press(go));
  EXPECT_EQ(frame->spriteName(), "frame_pressed");
  EXPECT_EQ(icon->spriteName(), "icon_pressed");
  // A name that neither button would paint proves that the release repaints this sprite too,
  // whatever it shows by then.
  icon->SetSpriteName("stale");
  world.Release();
  EXPECT_EQ(frame->spriteName(), "frame_normal");
  EXPECT_EQ(icon->spriteName(), "icon_normal");

  first->OnHover(true);
  EXPECT_EQ(frame->spriteName(), "frame_hover");
  first->set_isEnabled(false);
  first->OnHover(true);
  EXPECT_EQ(frame->spriteName(), "frame_disabled") << "a disabled button shows no hover";
}

TEST_F(ImageButtonTest, TheTargetIsFoundAmongTheChildrenAndRepaintedOnEnable) {
  auto holder = eng::GameObject::Create("Holder");
  // The object stays inactive while it is put together, so that the button is enabled only once
  // its names are set, its child is in place and the collider is off. That is why it paints d and
  // not n.
  holder->SetActive(false);
  holder->AddComponent<eng::BoxCollider>()->SetEnabled(false);
  auto look = SpriteChild(holder, "Look");
  auto b = holder->AddComponent<UIImageButton>();
  b->normalSprite = "n";
  b->disabledSprite = "d";
  holder->SetActive(true);
  EXPECT_EQ(b->target, look);
  EXPECT_EQ(look->spriteName(), "d");
}

}  // namespace

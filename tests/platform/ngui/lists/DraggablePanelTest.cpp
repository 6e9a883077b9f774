/*
 * Checks a draggable list panel from touch to rest. Presses and drags go to a row, which forwards
 * them to the panel; the first move of a two-axis drag locks an axis, and the release reports a
 * swipe or none. After that a spring or the remaining momentum moves the panel, so the tests step
 * the world until it settles and then compare its position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/SpringPanel.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"

namespace {

using Mode = UIDraggablePanel::DragonMode;
using eng::Vector2;
using eng::Vector3;

// A list panel woken at (10, 20) with one touchable row that forwards to it. The clip area is
// 200 x 300 around the panel's start; the content is as wide as the clip and 1000 high, its
// top against the clip's top.
class DraggablePanelTest : public ::testing::Test {
 protected:
  DraggablePanelTest() {
    go = eng::GameObject::Create("Panel");
    go->transform()->SetLocalPosition({10, 20, 0});
    panel = go->AddComponent<UIDraggablePanel>();
    panel->clipArea = UIDraggablePanel::Area{{-90, -130}, {110, 170}};
    // These bounds are relative to the panel, while the clip area is in its parent's coordinates.
    // At y 20 the content's top is 20 + 150 = 170, the clip's top, and its bottom is -830, far
    // below the clip's -130.
    panel->contentBounds = UIDraggablePanel::Area{{-100, -850}, {100, 150}};
    panel->onDragFinished += [this](Mode m) { reports.push_back(m); };
    row = eng::GameObject::Create("Row");
    row->transform()->SetParent(go->transform());
    row->AddComponent<eng::BoxCollider>();
    row->AddComponent<UIDragPanelContents>();
  }

  Vector3 at() const { return go->transform()->localPosition(); }

  // Press at (300, 400), drag by the steps, release at the press point moved by releaseDx.
  void Gesture(std::vector<Vector2> steps, float releaseDx) {
    ASSERT_TRUE(world.Press(row, {300, 400}));
    for (Vector2 s : steps) world.Drag(s);
    // The release point is independent of the drags: the drags move the panel, and the distance
    // from press to release decides the swipe.
    world.Release({300 + releaseDx, 400});
  }

  eng::test::World world;
  eng::Ref<eng::GameObject> go, row;
  eng::Ref<UIDraggablePanel> panel;
  std::vector<Mode> reports;
};

TEST_F(DraggablePanelTest, AwakeKeepsTheOrigin) { EXPECT_EQ(panel->originPosition, (Vector3{10, 20, 0})); }

TEST_F(DraggablePanelTest, HorizontallyLockedReleaseReportsASwipeFromAHundredPixels) {
  struct Case {
    float dx;
    Mode expected;
  };
  // 100 pixels are enough and 99 are not, in both directions; rightwards is Previous and leftwards
  // is Next. The drag is just 10 pixels in each case, so the result comes from the release point.
  for (Case c : {Case{100, Mode::Previous}, Case{99, Mode::None}, Case{-100, Mode::Next}, Case{-99, Mode::None},
                 Case{250, Mode::Previous}}) {
    SCOPED_TRACE(c.dx);
    reports.clear();
    Gesture({{c.dx > 0 ? 10.0f : -10.0f, 1}}, c.dx);
    ASSERT_FALSE(reports.empty());
    // The first entry is the report made on release; another can follow when the momentum ends.
    EXPECT_EQ(reports.front(), c.expected);
    EXPECT_EQ(panel->currentDragonMode, c.expected);
    // 2 stands for a drag that began sideways, 1 for one that began up or down, and 0 for no lock
    // so far.
    EXPECT_EQ(panel->lockedAxis, 2);
    panel->ResetPosition();
  }
}

TEST_F(DraggablePanelTest, ADragReportsItsDirectionWhileMoving) {
  ASSERT_TRUE(world.Press(row, {300, 400}));
  world.Drag({-12, 3});
  EXPECT_EQ(panel->currentDragonMode, Mode::Next);
  world.Drag({5, 0});
  // While moving, the latest step alone counts: 5 to the right gives Previous although the finger
  // is still 7 left of the press.
  EXPECT_EQ(panel->currentDragonMode, Mode::Previous);
  world.Release({293, 400});
  EXPECT_EQ(panel->currentDragonMode, Mode::None) << "on release it holds the swipe result";
}

TEST_F(DraggablePanelTest, AMostlyVerticalDragNeverReportsASwipe) {
  // The first move decides the axis; later sideways moves do not move the panel sideways.
  Gesture({{3, 20}, {60, 0}, {60, 0}, {60, 0}}, 300);
  ASSERT_FALSE(reports.empty());
  // The finger ends 300 to the right, far enough for a swipe, but lock 1 rules one out.
  EXPECT_EQ(reports.front(), Mode::None);
  EXPECT_EQ(panel->lockedAxis, 1);
  EXPECT_FLOAT_EQ(at().x, 10.0f);
  EXPECT_FLOAT_EQ(at().y, 40.0f);
}

TEST_F(DraggablePanelTest, APressDecidesTheAxisAnew) {
  Gesture({{-30, 2}}, -150);
  EXPECT_EQ(reports.front(), Mode::Next);
  reports.clear();
  Gesture({{1, -15}, {-200, 0}}, -250);
  EXPECT_EQ(reports.front(), Mode::None);
  EXPECT_EQ(panel->lockedAxis, 1);
}

TEST_F(DraggablePanelTest, AOneAxisPanelKeepsTheLockedAxisItHad) {
  panel->scale = {1, 0, 0};
  // A panel that moves on one axis chooses no lock, and a swipe counts only under lock 2, so even
  // 150 to the left reports None.
  Gesture({{-40, 5}}, -150);
  EXPECT_EQ(reports.front(), Mode::None) << "no axis was ever locked";
  EXPECT_EQ(panel->lockedAxis, 0);

  panel->scale = {1, 1, 0};
  // This two-axis gesture leaves lock 2 behind, and a later press on the one-axis panel does not
  // clear it.
  Gesture({{-40, 5}}, -150);
  panel->scale = {1, 0, 0};
  reports.clear();
  Gesture({{-40, 5}}, -150);
  EXPECT_EQ(reports.front(), Mode::Next) << "the lock of an earlier two-axis drag still counts";
}

TEST_F(DraggablePanelTest, AHorizontalSwipeSpringsBackToTheOriginX) {
  Gesture({{-60, 1}, {-60, 0}}, -150);
  // 10 - 60 - 60 = -110: the release point itself does not move the panel.
  EXPECT_FLOAT_EQ(at().x, -110.0f);
  auto spring = go->GetComponent<SpringPanel>();
  ASSERT_TRUE(spring);
  EXPECT_EQ(spring->strength, UIDraggablePanel::kSpringStrength);
  // The spring disables itself on arrival, which is the sign to wait for; 200 limits the wait.
  world.RunUntil([&] { return !spring->enabled(); }, 200);
  EXPECT_EQ(at(), (Vector3{10, 20, 0}));
}

TEST_F(DraggablePanelTest, AVerticalOverscrollSpringsByTheConstraint) {
  // Narrow content off its origin sideways, yet inside the clip. Dragging it 80 down leaves a
  // gap under the clip's top; the spring closes it and leaves x alone.
  panel->contentBounds = UIDraggablePanel::Area{{-50, -850}, {50, 150}};
  panel->transform()->SetLocalPosition({30, 20, 0});
  Gesture({{0, -80}}, 0);
  EXPECT_EQ(reports, (std::vector<Mode>{Mode::None}));
  auto spring = go->GetComponent<SpringPanel>();
  ASSERT_TRUE(spring);
  // x stays at 30 and not at the origin's 10, which tells this spring from the one that follows a
  // swipe.
  EXPECT_EQ(spring->target, (Vector3{30, 20, 0}));
  world.RunUntil([&] { return !spring->enabled(); }, 200);
  EXPECT_EQ(at(), (Vector3{30, 20, 0}));
}

TEST_F(DraggablePanelTest, TheDelegateFiresAgainWithZeroWhenTheMomentumDiesOut) {
  Gesture({{0, 30}, {0, 40}}, 0);  // upwards, within the content
  EXPECT_EQ(reports, (std::vector<Mode>{Mode::None}));
  // The drags took y from 20 to 90. The content allows 20 to 720, so no spring steps in and
  // momentum alone moves the panel.
  const float released = at().y;
  world.RunUntil([&] { return reports.size() == 2; }, 500);
  EXPECT_EQ(reports.back(), Mode::None);
  EXPECT_GT(at().y, released + 40.0f) << "the momentum carried the panel on";
  EXPECT_EQ(panel->momentum(), Vector3{});
  world.Steps(10);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(DraggablePanelTest, ShortContentIsHeldAtTheTopOnlyWhenAsked) {
  panel->contentBounds = UIDraggablePanel::Area{{-100, -50}, {100, 50}};  // 100 high in a 300 clip
  for (bool keepAtTop : {false, true}) {
    SCOPED_TRACE(keepAtTop);
    panel->keepShortContentAtTop = keepAtTop;
    panel->transform()->SetLocalPosition({10, 0, 0});  // inside the clip, 20 below its top
    const bool moved = panel->RestrictWithinBounds(true);
    EXPECT_EQ(moved, keepAtTop);
    // At y 0 the content's top is at 50 and the clip's at 170, so holding it at the top lifts the
    // panel by 120.
    EXPECT_FLOAT_EQ(at().y, keepAtTop ? 120.0f : 0.0f);
  }
}

TEST_F(DraggablePanelTest, WithoutBoundsNothingIsRestricted) {
  panel->clipArea.reset();
  panel->transform()->SetLocalPosition({-500, 900, 0});
  EXPECT_FALSE(panel->RestrictWithinBounds(false));
  EXPECT_FALSE(go->GetComponent<SpringPanel>());
}

TEST_F(DraggablePanelTest, TheScrollBarFollowsThePanelAndResetPositionGoesBackToTheStart) {
  auto bar = eng::GameObject::Create("Bar")->AddComponent<UIScrollBar>();
  panel->verticalScrollBar = bar;
  panel->transform()->SetLocalPosition({10, 720, 0});  // the content's bottom at the clip's bottom
  panel->UpdateScrollbars(true);
  EXPECT_EQ(bar->value(), 1.0f);
  // The bar's size is the visible share of the content, 300 of 1000.
  EXPECT_FLOAT_EQ(bar->barSize(), 0.3f);
  panel->ResetPosition();
  EXPECT_EQ(at(), (Vector3{10, 20, 0}));
  EXPECT_EQ(bar->value(), 0.0f);
}

TEST_F(DraggablePanelTest, ADisabledPanelOrContentsIgnoresTouches) {
  row->GetComponent<UIDragPanelContents>()->SetEnabled(false);
  // The row's collider still takes the press, so Gesture succeeds both times; first the row does
  // not forward it, then the panel does not react.
  Gesture({{-60, 0}}, -150);
  row->GetComponent<UIDragPanelContents>()->SetEnabled(true);
  panel->SetEnabled(false);
  Gesture({{-60, 0}}, -150);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(at(), (Vector3{10, 20, 0}));
}

TEST_F(DraggablePanelTest, ScrollAndDragsWithoutASpringStayInsideTheBounds) {
  // A notch is worth 100 here, so -2 takes y from 20 to 220. The 20 notches back would overshoot
  // by far and are cut off at 20.
  row->SendMessage("OnScroll", -2.0f);  // two notches down: the content moves up
  EXPECT_FLOAT_EQ(at().y, 220.0f);
  row->SendMessage("OnScroll", 20.0f);  // far up: held at the top
  EXPECT_FLOAT_EQ(at().y, 20.0f);

  panel->dragEffect = UIDraggablePanel::DragEffect::Momentum;
  Gesture({{0, -80}}, 0);
  EXPECT_FLOAT_EQ(at().y, 20.0f) << "restricted at once, no spring";
  EXPECT_FALSE(go->GetComponent<SpringPanel>());
}

}  // namespace

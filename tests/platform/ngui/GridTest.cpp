/*
 * Checks where UIGrid puts its child rows and when. The fixture builds a grid with cells of 100 by
 * 50 and the rows c, a and b, each starting at an odd position. Tests then lay the grid out,
 * through a step of the World or by calling Reposition, and compare local positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIGrid.h"

namespace {

class GridTest : public ::testing::Test {
 protected:
  GridTest() {
    auto go = eng::GameObject::Create("Grid");
    grid = go->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    // Created out of alphabetical order so that sorted and unsorted layouts differ.
    for (const char* name : {"c", "a", "b"}) Add(name);
  }
  eng::Ref<eng::Transform> Add(const std::string& name) {
    auto row = eng::GameObject::Create(name);
    row->transform()->SetParent(grid->transform());
    // No cell lies at (-1, -1), so a row still there was not laid out, and the depth of -5 shows
    // whether z is kept.
    row->transform()->SetLocalPosition({-1, -1, -5});
    return row->transform();
  }
  eng::Vector3 At(const std::string& name) { return grid->transform()->Find(name)->localPosition(); }

  eng::test::World world;
  eng::Ref<UIGrid> grid;
};

TEST_F(GridTest, ARepositionRequestWaitsForTheNextUpdateWhileRepositionActsAtOnce) {
  world.Step();  // the grid lays out its rows when it starts
  EXPECT_EQ(At("c"), (eng::Vector3{0, 0, -5})) << "depth is kept";
  // Unsorted rows keep the order they were added in: c at 0, a at 100, b at 200.
  EXPECT_EQ(At("b"), (eng::Vector3{200, 0, -5}));

  auto late = Add("d");
  grid->repositionNow = true;
  EXPECT_EQ(late->localPosition(), (eng::Vector3{-1, -1, -5})) << "still where it was this frame";
  world.Step();
  EXPECT_EQ(late->localPosition(), (eng::Vector3{300, 0, -5}));
  EXPECT_FALSE(grid->repositionNow);

  auto now = Add("e");
  grid->Reposition();
  EXPECT_EQ(now->localPosition(), (eng::Vector3{400, 0, -5}));
}

TEST_F(GridTest, SortedLayoutSkipsInactiveRowsAndWrapsLines) {
  grid->sorted = true;
  grid->maxPerLine = 2;
  grid->transform()->Find("b")->gameObject()->SetActive(false);
  Add("d");
  grid->Reposition();
  // With b inactive the sorted rows are a, c, d. Two fit on a line, so d wraps to the next, one
  // cell height down, and b stays where it was.
  EXPECT_EQ(At("a"), (eng::Vector3{0, 0, -5}));
  EXPECT_EQ(At("c"), (eng::Vector3{100, 0, -5}));
  EXPECT_EQ(At("d"), (eng::Vector3{0, -50, -5}));
  EXPECT_EQ(At("b"), (eng::Vector3{-1, -1, -5}));

  grid->arrangement = UIGrid::Arrangement::Vertical;
  grid->Reposition();
  // Vertical fills downwards first: a and c share the first column and d starts the second.
  EXPECT_EQ(At("c"), (eng::Vector3{0, -50, -5}));
  EXPECT_EQ(At("d"), (eng::Vector3{100, 0, -5}));
}

}  // namespace

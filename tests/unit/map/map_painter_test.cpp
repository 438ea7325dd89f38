// Painting with the mouse on the map: a drag paints every cell it crosses as one stroke, a plain
// click paints one, the right button takes walls down with the wall tools and still drags the view
// with the others, nothing is painted while painting is not allowed, and Ctrl+Z takes the last
// stroke back.

#include <gtest/gtest.h>

#include <set>

#include "interaction_fixture.h"
#include "map/map_painter.h"

namespace map_test {
namespace {

class MapPainterTest : public MapTest {
 public:
  MapPainterTest() {
    map->painter = &painter;
    painter.attach(*map);
    painter.cellChanged = [this](Cell& c) { changed.insert(&c); };
    painter.mapChanged = [this] { ++mapChanges; };
  }
  // The map goes before the painter it tells of its going.
  ~MapPainterTest() override { delete map; }

  void drag(std::initializer_list<std::pair<int, int>> cells, int button) {
    bool first = true;
    for (auto [column, row] : cells) {
      moveToCell(column, row);
      if (first) press(button);
      first = false;
    }
    release(button);
  }

  MapPainter painter;
  std::set<Cell*> changed;
  int mapChanges = 0;
};

TEST_F(MapPainterTest, ADragPaintsEveryCellItCrossesAsOneStroke) {
  painter.settings.tool = BrushTool::Raise;
  painter.settings.step = 1;
  drag({{1, 2}, {2, 2}, {3, 2}, {3, 2}}, glfw2::kMouseButtonLeft);
  for (int c = 1; c <= 3; ++c) EXPECT_FLOAT_EQ(cell(c, 2).height, 1) << c;
  EXPECT_FLOAT_EQ(cell(4, 2).height, 0);
  EXPECT_EQ(changed, (std::set<Cell*>{&cell(1, 2), &cell(2, 2), &cell(3, 2)}));
  EXPECT_EQ(mapChanges, 1);
  // A painting click is no click for the fight: no map event but the hover.
  EXPECT_EQ(takeLog().find("emptyCellClicked"), std::string::npos);

  moveToCell(5, 1);
  press();
  release();
  EXPECT_FLOAT_EQ(cell(5, 1).height, 1) << "a plain click paints the cell under the pointer";

  // Ctrl+Z while the map has the keyboard: the click goes, then the drag.
  EXPECT_TRUE(painter.undo());
  EXPECT_FLOAT_EQ(cell(5, 1).height, 0);
  EXPECT_TRUE(painter.undo());
  for (int c = 1; c <= 3; ++c) EXPECT_FLOAT_EQ(cell(c, 2).height, 0) << c;
  EXPECT_FALSE(painter.undo());
}

TEST_F(MapPainterTest, TheRightButtonRemovesWallsOnlyWithTheWallTools) {
  painter.settings.tool = BrushTool::Room;
  painter.settings.radius = 1;
  drag({{3, 2}}, glfw2::kMouseButtonLeft);
  int walls = 0;
  for (const Cell* c : map->cells)
    for (bool w : c->walls) walls += w;
  EXPECT_EQ(walls, 2 * 18) << "the eighteen sides of the outline, seen from both cells";
  const Vec3 before = map->camera.location();
  drag({{3, 2}, {3, 3}}, glfw2::kMouseButtonRight);
  walls = 0;
  for (const Cell* c : map->cells)
    for (bool w : c->walls) walls += w;
  EXPECT_EQ(walls, 0);
  EXPECT_EQ(map->camera.location().x, before.x) << "the right drag painted instead of panning";
  EXPECT_EQ(map->camera.location().y, before.y);

  painter.settings.tool = BrushTool::Raise;
  drag({{3, 2}, {4, 2}}, glfw2::kMouseButtonRight);
  EXPECT_FLOAT_EQ(cell(3, 2).height, 0) << "other tools leave the right button to the view";
  EXPECT_NE(map->camera.location().x, before.x);
}

TEST_F(MapPainterTest, NothingIsPaintedWhilePaintingIsOffOrNotAllowed) {
  painter.settings.tool = BrushTool::SetHeight;
  painter.settings.height = 2;
  bool fight = true;
  painter.allowed = [&fight] { return !fight; };
  drag({{1, 1}, {2, 1}}, glfw2::kMouseButtonLeft);
  EXPECT_FLOAT_EQ(cell(1, 1).height, 0);
  EXPECT_NE(takeLog().find("emptyCellClicked"), std::string::npos)
      << "during a fight the click is the fight's";
  fight = false;
  painter.detach();
  drag({{1, 1}}, glfw2::kMouseButtonLeft);
  EXPECT_FLOAT_EQ(cell(1, 1).height, 0);
  painter.attach(*map);
  drag({{1, 1}}, glfw2::kMouseButtonLeft);
  EXPECT_FLOAT_EQ(cell(1, 1).height, 2);
}

TEST_F(MapPainterTest, TheWallToolHighlightsTheSideNearestThePointer) {
  painter.settings.tool = BrushTool::Wall;
  Cell& c = cell(3, 2);
  // Just inside the middle of side 3 (the bottom edge).
  const Vec3 a = c.corners[3], b = c.corners[4];
  moveToCell(3, 2);  // the pointer enters the map, then moves inside it
  moveToPixel(pixelX((a.x + b.x) / 2), pixelY((a.y + b.y) / 2 - 0.05f));
  const MapPainter::Side side = painter.highlightedSide();
  EXPECT_EQ(side.cell, &c);
  EXPECT_EQ(side.side, 3);
  press();
  release();
  EXPECT_TRUE(c.walls[3]);
  EXPECT_TRUE(cell(3, 3).walls[0]);
}

TEST_F(MapPainterTest, AMapThatGoesTakesItsHistoryWithIt) {
  painter.settings.tool = BrushTool::Raise;
  drag({{1, 1}}, glfw2::kMouseButtonLeft);
  ASSERT_TRUE(painter.canUndo());
  delete map;
  map = nullptr;
  EXPECT_EQ(painter.map(), nullptr);
  EXPECT_FALSE(painter.canUndo());
  EXPECT_FALSE(painter.undo());
}

}  // namespace
}  // namespace map_test

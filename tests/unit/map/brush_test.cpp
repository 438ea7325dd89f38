// The brushes on a small hexagonal map: each tool over a disc or a filled area, walls on the side
// nearest the pointer and on both cells that share it, the room tool's outline, one record per
// stroke that puts every painted cell back, and the undo history's depth.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "map/brush.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/stroke_history.h"

namespace {

struct At {
  int column;
  int row;
};

class BrushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map = std::make_unique<HexMap>(nullptr);
    reported.clear();
    ASSERT_TRUE(map->layOutHexagons(9, 7));
  }

  Cell& cell(At at) { return *map->cellAtIndex(at.column, at.row); }

  // Every cell's values, to compare a whole map before and after.
  std::vector<CellValues> values() const {
    std::vector<CellValues> all;
    for (const Cell* c : map->cells) all.push_back(CellValues::of(*c));
    return all;
  }

  // A stroke through the middles of `path`, counting the change reports per cell.
  StrokeRecord stroke(const BrushSettings& settings, const std::vector<At>& path,
                      bool removing = false) {
    BrushStroke brush(*map, settings, removing, [this](Cell& c) { reported.insert(&c); });
    for (At at : path) {
      Cell& c = cell(at);
      brush.paintAt(&c, c.centre.x, c.centre.y);
    }
    return brush.finish();
  }

  std::unique_ptr<HexMap> map;
  std::set<Cell*> reported;
};

// The cells of the disc, as a sorted set of (column, row).
std::set<std::pair<int, int>> positions(const Map& map, const std::vector<Cell*>& cells) {
  std::set<std::pair<int, int>> found;
  for (int r = 0; r < map.rows; ++r)
    for (int c = 0; c < map.columns; ++c)
      for (const Cell* cell : cells)
        if (cell == map.cellAtIndex(c, r)) found.insert({c, r});
  return found;
}

TEST_F(BrushTest, DiscsHoldTheCellsWithinTheRadiusInGridSteps) {
  // Radius 1 is the cell and its six neighbours, for even and odd columns alike; the disc of
  // radius r holds 1 + 3r(r + 1) cells away from the edges, and stops at them.
  for (At centre : {At{4, 3}, At{3, 3}}) {
    const std::vector<Cell*> one = hexDisc(*map, centre.column, centre.row, 1);
    std::set<Cell*> expected{&cell(centre)};
    for (Cell* n : cell(centre).neighbours) expected.insert(n);
    EXPECT_EQ(std::set<Cell*>(one.begin(), one.end()), expected) << centre.column;
  }
  for (int radius : {0, 1, 2, 3}) {
    EXPECT_EQ(hexDisc(*map, 4, 3, radius).size(), std::size_t(1 + 3 * radius * (radius + 1)))
        << radius;
  }
  EXPECT_EQ(positions(*map, hexDisc(*map, 0, 0, 1)),
            (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(hexDisc(*map, 4, 3, 5).size(), map->cells.size()) << "5 steps reach every cell";
}

TEST_F(BrushTest, HeightToolsOverADisc) {
  struct Case {
    const char* name;
    BrushTool tool;
    float start;  // every cell's height before
    float expected;
  };
  const Case cases[] = {
      {"raise by the step", BrushTool::Raise, 1, 1.5f},
      {"lower by the step", BrushTool::Lower, 1, 0.5f},
      {"lower stops at the ground", BrushTool::Lower, 0.25f, 0},
      {"set", BrushTool::SetHeight, 1, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    for (Cell* each : map->cells) setCellHeight(*each, c.start);
    BrushSettings settings;
    settings.tool = c.tool;
    settings.radius = 1;
    settings.step = 0.5f;
    settings.height = 3;
    // The stroke passes over the middle twice and over a neighbour: each cell changes once.
    const StrokeRecord record = stroke(settings, {{4, 3}, {4, 2}, {4, 3}});
    const std::vector<Cell*> area = [&] {
      std::vector<Cell*> a = hexDisc(*map, 4, 3, 1);
      for (Cell* extra : hexDisc(*map, 4, 2, 1)) a.push_back(extra);
      return a;
    }();
    const std::set<Cell*> painted(area.begin(), area.end());
    for (Cell* each : map->cells) {
      const float want = painted.count(each) ? c.expected : c.start;
      EXPECT_FLOAT_EQ(each->height, want) << c.name;
      for (const Vec3& corner : each->corners) EXPECT_FLOAT_EQ(corner.z, want) << c.name;
    }
    EXPECT_EQ(record.changes.size(), painted.size()) << c.name;
    EXPECT_EQ(reported, painted) << c.name;
  }
}

TEST_F(BrushTest, SmoothMovesHalfwayTowardTheNeighboursMeanAsTheyStoodBefore) {
  setCellHeight(cell({4, 3}), 7);
  BrushSettings settings;
  settings.tool = BrushTool::Smooth;
  settings.radius = 1;
  stroke(settings, {{4, 3}});
  // The peak: (7 + 0) / 2. Each neighbour sees the peak's old 7 among its six (or fewer) cells.
  EXPECT_FLOAT_EQ(cell({4, 3}).height, 3.5f);
  for (Cell* n : cell({4, 3}).neighbours) {
    int count = 0;
    for (Cell* m : n->neighbours) count += m != nullptr;
    EXPECT_FLOAT_EQ(n->height, 7.0f / count / 2);
  }
}

TEST_F(BrushTest, FlattenTakesTheHeightWhereTheStrokeBegan) {
  setCellHeight(cell({2, 2}), 4);
  setCellHeight(cell({6, 2}), 9);
  BrushSettings settings;
  settings.tool = BrushTool::Flatten;
  stroke(settings, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}});
  for (int c = 2; c <= 6; ++c) EXPECT_FLOAT_EQ(cell({c, 2}).height, 4) << c;
  EXPECT_FLOAT_EQ(cell({2, 3}).height, 0);
}

TEST_F(BrushTest, TerrainPresetAndSingleValue) {
  BrushSettings preset;
  preset.tool = BrushTool::Preset;
  preset.preset = {"Rubble", 1, 2, 3, 4, 15};
  cell({1, 1}).light = DiceCode(0, 2);  // pips go: the preset is the whole code
  stroke(preset, {{1, 1}});
  EXPECT_TRUE(preset.preset.matches(cell({1, 1})));
  EXPECT_EQ(cell({1, 1}).light, DiceCode(1, 0));
  EXPECT_FALSE(preset.preset.matches(cell({1, 2})));

  BrushSettings value;
  value.tool = BrushTool::Value;
  value.field = TerrainField::Cover;
  value.value = 5;
  stroke(value, {{1, 1}, {1, 2}});
  EXPECT_EQ(cell({1, 1}).cover, DiceCode(5, 0));
  EXPECT_EQ(cell({1, 1}).difficulty, 15) << "the other values stay";
  EXPECT_EQ(cell({1, 2}).cover, DiceCode(5, 0));
  EXPECT_EQ(cell({1, 2}).light, DiceCode());
}

TEST_F(BrushTest, FillCoversTheConnectedSameValuedAreaWithoutCrossingWalls) {
  // A plateau of height 2 in columns 0-2, and a walled-off part of it at (0, 5)-(0, 6).
  for (int c = 0; c <= 2; ++c)
    for (int r = 0; r < map->rows; ++r) setCellHeight(cell({c, r}), 2);
  BrushSettings wall;
  wall.tool = BrushTool::Wall;
  Cell& inside = cell({0, 5});
  BrushStroke walls(*map, wall, false, nullptr);
  for (int side = 0; side < 6; ++side) {
    if (inside.neighbours[side] == nullptr || inside.neighbours[side] == &cell({0, 6})) continue;
    const Vec3 a = inside.corners[side], b = inside.corners[(side + 1) % 6];
    walls.paintAt(&inside, (a.x + b.x) / 2, (a.y + b.y) / 2);
  }
  Cell& below = cell({0, 6});
  for (int side = 0; side < 6; ++side) {
    if (below.neighbours[side] == nullptr || below.neighbours[side] == &inside) continue;
    const Vec3 a = below.corners[side], b = below.corners[(side + 1) % 6];
    walls.paintAt(&below, (a.x + b.x) / 2, (a.y + b.y) / 2);
  }
  walls.finish();

  BrushSettings fill;
  fill.tool = BrushTool::SetHeight;
  fill.height = 5;
  fill.area = BrushArea::Fill;
  stroke(fill, {{1, 1}, {2, 3}});
  for (int c = 0; c < map->columns; ++c) {
    for (int r = 0; r < map->rows; ++r) {
      const bool walledOff = c == 0 && r >= 5;
      const float want = c <= 2 ? (walledOff ? 2 : 5) : 0;
      EXPECT_FLOAT_EQ(cell({c, r}).height, want) << c << "," << r;
    }
  }
}

TEST_F(BrushTest, WallsGoOnTheNearestSideOfBothCellsAndTheRightButtonTakesThemDown) {
  BrushSettings settings;
  settings.tool = BrushTool::Wall;
  settings.radius = 3;  // a wall brush walls one side, whatever the radius
  for (int side = 0; side < 6; ++side) {
    SetUp();
    Cell& middle = cell({4, 3});
    const Vec3 a = middle.corners[side], b = middle.corners[(side + 1) % 6];
    // A point a little inside the cell from the middle of the side.
    const float x = 0.8f * (a.x + b.x) / 2 + 0.2f * middle.centre.x;
    const float y = 0.8f * (a.y + b.y) / 2 + 0.2f * middle.centre.y;
    EXPECT_EQ(nearestSide(middle, x, y), side);
    BrushStroke up(*map, settings, false, nullptr);
    up.paintAt(&middle, x, y);
    const StrokeRecord record = up.finish();
    for (int s = 0; s < 6; ++s) EXPECT_EQ(middle.walls[s], s == side) << side;
    Cell* across = middle.neighbours[side];
    for (int s = 0; s < 6; ++s) EXPECT_EQ(across->walls[s], s == (side + 3) % 6) << side;
    EXPECT_EQ(record.changes.size(), 2u);
    int walled = 0;
    for (const Cell* each : map->cells)
      for (bool w : each->walls) walled += w;
    EXPECT_EQ(walled, 2) << side;

    BrushStroke down(*map, settings, true, nullptr);
    down.paintAt(&middle, x, y);
    down.finish();
    for (int s = 0; s < 6; ++s) EXPECT_FALSE(middle.walls[s] || across->walls[s]) << side;
  }
}

TEST_F(BrushTest, TheRoomToolWallsTheOutlineOfThePaintedArea) {
  BrushSettings settings;
  settings.tool = BrushTool::Room;
  settings.radius = 1;
  const StrokeRecord record = stroke(settings, {{4, 3}});
  const std::vector<Cell*> disc = hexDisc(*map, 4, 3, 1);
  const std::set<Cell*> room(disc.begin(), disc.end());
  for (Cell* each : map->cells) {
    for (int side = 0; side < 6; ++side) {
      Cell* across = each->neighbours[side];
      const bool inRoom = room.count(each) != 0;
      const bool acrossInRoom = across != nullptr && room.count(across) != 0;
      // A wall stands exactly where the room meets the outside, seen from either cell.
      const bool outline = across != nullptr && inRoom != acrossInRoom;
      EXPECT_EQ(each->walls[side], outline);
    }
  }
  // The six cells at the room's edge and the twelve around it; the middle one has no side out.
  EXPECT_EQ(record.changes.size(), 6u + 12u);

  // The right button takes the outline down again.
  stroke(settings, {{4, 3}}, true);
  for (const Cell* each : map->cells)
    for (bool w : each->walls) EXPECT_FALSE(w);
}

TEST_F(BrushTest, UndoOfEachToolPutsTheWholeMapBack) {
  struct Case {
    const char* name;
    BrushTool tool;
    BrushArea area;
    int radius;
  };
  const Case cases[] = {
      {"raise", BrushTool::Raise, BrushArea::Disc, 2},
      {"lower", BrushTool::Lower, BrushArea::Disc, 1},
      {"set", BrushTool::SetHeight, BrushArea::Fill, 0},
      {"smooth", BrushTool::Smooth, BrushArea::Disc, 2},
      {"flatten", BrushTool::Flatten, BrushArea::Disc, 1},
      {"preset", BrushTool::Preset, BrushArea::Fill, 0},
      {"value", BrushTool::Value, BrushArea::Disc, 5},
      {"wall", BrushTool::Wall, BrushArea::Disc, 0},
      {"room", BrushTool::Room, BrushArea::Disc, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    // Some relief and terrain to come back to.
    for (std::size_t i = 0; i < map->cells.size(); ++i) {
      setCellHeight(*map->cells[i], static_cast<float>(i % 5));
      map->cells[i]->difficulty = static_cast<int32_t>(i % 3) * 5;
    }
    cell({5, 3}).walls[2] = true;
    const std::vector<CellValues> before = values();
    BrushSettings settings;
    settings.tool = c.tool;
    settings.area = c.area;
    settings.radius = c.radius;
    settings.height = 8;
    settings.preset = {"Deep Water", 0, 0, 2, 0, 25};
    settings.value = 11;
    StrokeHistory history;
    history.push(stroke(settings, {{3, 2}, {4, 3}, {5, 3}}));
    ASSERT_TRUE(history.canUndo()) << c.name;
    EXPECT_NE(values(), before) << c.name;
    reported.clear();
    EXPECT_TRUE(history.undo(*map, [this](Cell& each) { reported.insert(&each); })) << c.name;
    EXPECT_EQ(values(), before) << c.name;
    EXPECT_FALSE(reported.empty()) << c.name;
    EXPECT_FALSE(history.undo(*map, nullptr)) << c.name;
  }
}

TEST_F(BrushTest, TheHistoryGoesBackAtLeastAHundredStrokesInTurn) {
  StrokeHistory history;
  BrushSettings raise;
  raise.tool = BrushTool::Raise;
  raise.step = 1;
  std::vector<std::vector<CellValues>> states;
  // A stroke that changes nothing is no step.
  BrushSettings nothing;
  nothing.tool = BrushTool::Lower;
  history.push(stroke(nothing, {{0, 0}}));
  EXPECT_FALSE(history.canUndo());
  for (int i = 0; i < 150; ++i) {
    states.push_back(values());
    history.push(stroke(raise, {{i % 9, (i / 9) % 7}}));
  }
  for (int i = 149; i >= 150 - static_cast<int>(kStrokeHistoryDepth) && i >= 0; --i) {
    ASSERT_TRUE(history.undo(*map, nullptr)) << i;
    ASSERT_EQ(values(), states[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_GE(kStrokeHistoryDepth, 100u);

  // Beyond its depth the oldest strokes are forgotten, the newest kept.
  StrokeHistory shallow(3);
  for (int i = 0; i < 5; ++i) shallow.push(stroke(raise, {{0, 0}}));
  EXPECT_EQ(shallow.size(), 3u);
  while (shallow.undo(*map, nullptr)) {
  }
  EXPECT_FLOAT_EQ(cell({0, 0}).height, 2) << "two of the five raises stay";
}

}  // namespace

// The rule of sight on small hand-made maps: each case names the terrain, the two cells and the
// answer expected (how many of the target's feet, middle and head are seen, and what hides it).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "map/field_of_view.h"
#include "map/map.h"
#include "map/sight.h"
#include "map/sight_terrain.h"

namespace {

struct Place {
  int column;
  int row;
};

struct Height {
  Place cell;
  float height;
};

struct Wall {
  Place cell;
  int side;
};

// An acceptable blocker: a wall on `side` of `cell`, or (side -1) the ground of `cell`.
struct Blocker {
  Place cell;
  int side;
};

struct Case {
  const char* name;
  std::vector<Height> heights;
  std::vector<Wall> walls;
  Place viewer;
  Place target;
  int pointsSeen;
  // When nothing is seen: the blockers any of which is a right answer (a line through a corner
  // blocked both ways may name either).
  std::vector<Blocker> blockers;
};

// Down column 4 from row 1 to row 5 the line crosses the cells of rows 2, 3 and 4 through the
// middles of their top and bottom sides. From (2, 2) to (6, 5) the line runs through two corners;
// at the first one (3, 2) meets (4, 3) and (3, 3) lies beside it: side 2 of (3, 2) is the way
// straight through, sides 3 of (3, 2) and 1 of (3, 3) the way round (3, 3).
const Case kCases[] = {
    {"open ground", {}, {}, {4, 1}, {4, 5}, 3, {}},
    {"the same cell", {}, {}, {4, 1}, {4, 1}, 3, {}},
    {"a wall between", {}, {{{4, 3}, 3}}, {4, 1}, {4, 5}, 0, {{{4, 3}, 3}}},
    {"a wall between carried by the far cell", {}, {{{4, 4}, 0}}, {4, 1}, {4, 5}, 0, {{{4, 4}, 0}}},
    {"a wall on the viewer's own side", {}, {{{4, 1}, 3}}, {4, 1}, {4, 5}, 0, {{{4, 1}, 3}}},
    {"a wall beside the line", {}, {{{4, 3}, 2}, {{4, 3}, 4}}, {4, 1}, {4, 5}, 3, {}},
    {"a wall behind the target", {}, {{{4, 5}, 3}}, {4, 1}, {4, 5}, 3, {}},
    {"a low ridge hides the feet", {{{4, 3}, 1.0f}}, {}, {4, 1}, {4, 5}, 2, {}},
    {"a ridge just below the eye leaves the head", {{{4, 3}, 1.5f}}, {}, {4, 1}, {4, 5}, 1, {}},
    {"a ridge above the eye", {{{4, 3}, 2.0f}}, {}, {4, 1}, {4, 5}, 0, {{{4, 3}, -1}}},
    {"a ridge lower than a viewer on a hill",
     {{{4, 1}, 3.0f}, {{4, 3}, 1.5f}},
     {},
     {4, 1},
     {4, 5},
     3,
     {}},
    {"the edge of a viewer's own hill",
     {{{4, 1}, 3.0f}, {{4, 2}, 3.0f}},
     {},
     {4, 1},
     {4, 5},
     2,
     {}},
    {"standing back on a roof hides the feet",
     {{{4, 4}, 3.0f}, {{4, 5}, 3.0f}},
     {},
     {4, 1},
     {4, 5},
     2,
     {}},
    {"a roof seen from a higher roof",
     {{{4, 1}, 6.0f}, {{4, 4}, 3.0f}, {{4, 5}, 3.0f}},
     {},
     {4, 1},
     {4, 5},
     3,
     {}},
    {"a pit hides its floor behind its rim",
     {{{4, 5}, -3.0f}},
     {},
     {4, 3},
     {4, 5},
     0,
     {{{4, 4}, -1}}},
    {"a shallow pit seen from its rim", {{{4, 5}, -1.0f}}, {}, {4, 4}, {4, 5}, 3, {}},
    {"a cliff edge hides the foot of the cliff",
     {{{4, 1}, 20.0f}},
     {},
     {4, 1},
     {4, 3},
     0,
     {{{4, 1}, -1}}},
    {"through two corners in the open", {}, {}, {2, 2}, {6, 5}, 3, {}},
    {"through a corner walled on the straight way", {}, {{{3, 2}, 2}}, {2, 2}, {6, 5}, 3, {}},
    {"through a corner walled on the way round", {}, {{{3, 2}, 3}}, {2, 2}, {6, 5}, 3, {}},
    {"through a corner walled on both ways",
     {},
     {{{3, 2}, 2}, {{3, 2}, 3}},
     {2, 2},
     {6, 5},
     0,
     {{{3, 2}, 2}, {{3, 2}, 3}}},
    {"through a corner walled straight and behind the cell beside",
     {},
     {{{3, 2}, 2}, {{3, 3}, 1}},
     {2, 2},
     {6, 5},
     0,
     {{{3, 2}, 2}, {{3, 3}, 1}}},
    {"past the corner of a tall cell", {{{3, 3}, 5.0f}}, {}, {2, 2}, {6, 5}, 3, {}},
    {"past the corner of a tall cell, walled straight through",
     {{{3, 3}, 5.0f}},
     {{{3, 2}, 2}},
     {2, 2},
     {6, 5},
     0,
     {{{3, 2}, 2}, {{3, 3}, -1}}},
    // Along the top edge of the map the line runs on the top sides of the odd columns' cells:
    // taken outwards it leaves the map, so only the way through those cells counts.
    {"along the map's edge", {}, {}, {0, 0}, {4, 0}, 3, {}},
    {"along the map's edge, walled on the way inside",
     {},
     {{{0, 0}, 2}},
     {0, 0},
     {4, 0},
     0,
     {{{0, 0}, 2}}},
};

class SightRule : public testing::TestWithParam<Case> {};

TEST_P(SightRule, AnswersAndNamesTheBlocker) {
  const Case& c = GetParam();
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(9, 8));
  for (const Height& h : c.heights)
    setCellHeight(*map.cellAtIndex(h.cell.column, h.cell.row), h.height);
  for (const Wall& w : c.walls) map.cellAtIndex(w.cell.column, w.cell.row)->walls[w.side] = true;
  const Cell* viewer = map.cellAtIndex(c.viewer.column, c.viewer.row);
  const Cell* target = map.cellAtIndex(c.target.column, c.target.row);

  const SightAnswer answer = lineOfSight(map, viewer, target);
  EXPECT_EQ(answer.pointsSeen, c.pointsSeen);
  EXPECT_EQ(standingSight(map, viewer, target), c.pointsSeen > 0);
  if (c.pointsSeen > 0) {
    EXPECT_EQ(answer.blocker.kind, SightBlocker::Kind::None);
    return;
  }
  bool named = false;
  for (const Blocker& b : c.blockers) {
    const SightBlocker expected{b.side < 0 ? SightBlocker::Kind::Ground : SightBlocker::Kind::Wall,
                                map.cellAtIndex(b.cell.column, b.cell.row), b.side};
    named = named || answer.blocker == expected;
  }
  EXPECT_TRUE(named) << "blocker kind " << static_cast<int>(answer.blocker.kind) << " side "
                     << answer.blocker.side;
}

// The field of view over each hand-made map, from the viewer and from the target, holds exactly
// the cells the rule sees: the lines through corners next to walls and high cells are the ones
// the field of view takes each way without walking them.
TEST_P(SightRule, TheFieldOfViewAgreesOnEveryCell) {
  const Case& c = GetParam();
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(9, 8));
  for (const Height& h : c.heights)
    setCellHeight(*map.cellAtIndex(h.cell.column, h.cell.row), h.height);
  for (const Wall& w : c.walls) map.cellAtIndex(w.cell.column, w.cell.row)->walls[w.side] = true;
  SightTerrain terrain;
  terrain.sync(map);
  for (const Place& from : {c.viewer, c.target}) {
    const Cell* viewer = map.cellAtIndex(from.column, from.row);
    const FieldOfView field =
        fieldOfView(terrain, static_cast<int32_t>(viewer - map.cells.front()));
    for (std::size_t i = 0; i < map.cells.size(); ++i) {
      EXPECT_EQ(field.contains(i), standingSight(map, viewer, map.cells[i]))
          << "from " << from.column << "," << from.row << " cell " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HandMadeMaps, SightRule, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != 0; ++p) {
                             const char ch = *p;
                             const bool keep = (ch >= 'a' && ch <= 'z') ||
                                               (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
                             if (keep) name += ch;
                             if (ch == ' ') name += '_';
                           }
                           return name;
                         });

// Walls alone, heights aside, as a blast sees them: every case of the table against the sight of
// the same terrain made flat (where only walls can hide anything), both ways, and by name the
// cases whose answer the reader can check on the drawing above.
TEST(SightWalls, EveryLineWalledIsFlatGroundSightBlocked) {
  const std::pair<const char*, bool> named[] = {
      {"open ground", false},
      {"the same cell", false},
      {"a wall between", true},
      {"a wall between carried by the far cell", true},
      {"a wall beside the line", false},
      {"a ridge above the eye", false},
      {"a cliff edge hides the foot of the cliff", false},
      {"through a corner walled on the straight way", false},
      {"through a corner walled on both ways", true},
      {"past the corner of a tall cell, walled straight through", false},
      {"along the map's edge, walled on the way inside", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HexMap map(nullptr), flat(nullptr);
    ASSERT_TRUE(map.layOutHexagons(9, 8));
    ASSERT_TRUE(flat.layOutHexagons(9, 8));
    for (const Height& h : c.heights)
      setCellHeight(*map.cellAtIndex(h.cell.column, h.cell.row), h.height);
    for (const Wall& w : c.walls) {
      map.cellAtIndex(w.cell.column, w.cell.row)->walls[w.side] = true;
      flat.cellAtIndex(w.cell.column, w.cell.row)->walls[w.side] = true;
    }
    const Cell* viewer = map.cellAtIndex(c.viewer.column, c.viewer.row);
    const Cell* target = map.cellAtIndex(c.target.column, c.target.row);
    const bool walled = wallsBetween(map, viewer, target);
    EXPECT_EQ(walled, wallsBetween(map, target, viewer));
    const bool flatSight = standingSight(flat, flat.cellAtIndex(c.viewer.column, c.viewer.row),
                                         flat.cellAtIndex(c.target.column, c.target.row));
    EXPECT_EQ(walled, !flatSight);
    for (const auto& [name, expected] : named) {
      if (std::string(name) == c.name) {
        EXPECT_EQ(walled, expected);
      }
    }
  }
  HexMap map(nullptr), other(nullptr);
  ASSERT_TRUE(map.layOutHexagons(4, 4));
  ASSERT_TRUE(other.layOutHexagons(4, 4));
  EXPECT_FALSE(wallsBetween(map, map.cellAtIndex(0, 0), other.cellAtIndex(1, 1)));
}

// A lower eye (a figure lying down) sees less over the same ridge, and the eye height is the
// only thing that changes.
TEST(SightRuleEye, ALowerEyeSeesLessOverARidge) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(9, 8));
  setCellHeight(*map.cellAtIndex(4, 3), 1.0f);
  const Cell* viewer = map.cellAtIndex(4, 1);
  const Cell* target = map.cellAtIndex(4, 5);
  EXPECT_EQ(lineOfSight(map, viewer, target, kStandingEyeHeight).pointsSeen, 2);
  EXPECT_EQ(lineOfSight(map, viewer, target, 0.5f).pointsSeen, 0);
}

// Cells that are not the map's give no sight rather than a walk over foreign memory.
TEST(SightRuleEye, CellsOfAnotherMapAreNeverSeen) {
  HexMap map(nullptr), other(nullptr);
  ASSERT_TRUE(map.layOutHexagons(4, 4));
  ASSERT_TRUE(other.layOutHexagons(4, 4));
  const SightAnswer foreign = lineOfSight(map, map.cellAtIndex(0, 0), other.cellAtIndex(1, 1));
  EXPECT_EQ(foreign.pointsSeen, 0);
  EXPECT_EQ(foreign.blocker.kind, SightBlocker::Kind::Edge);
  EXPECT_FALSE(standingSight(map, nullptr, map.cellAtIndex(1, 1)));
}

}  // namespace

// The hexagonal layout, the cell lookups and the geometric helpers of the map.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "map/map.h"
#include "rules/character.h"

namespace {

struct Index {
  int column;
  int row;
};

Index indexOf(const Map& map, const Cell* cell) {
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      if (map.cellAtIndex(c, r) == cell) return {c, r};
    }
  }
  return {-1, -1};
}

// The lookup must answer the cell at (column, row), or none when column is -1.
void expectCellAt(const Map& map, float x, float y, int column, int row) {
  Cell* found = map.cellAt(x, y);
  if (column < 0) {
    EXPECT_EQ(found, nullptr) << "at (" << x << ", " << y << ")";
    return;
  }
  ASSERT_NE(found, nullptr) << "at (" << x << ", " << y << ")";
  Index at = indexOf(map, found);
  EXPECT_EQ(at.column, column) << "at (" << x << ", " << y << ")";
  EXPECT_EQ(at.row, row) << "at (" << x << ", " << y << ")";
}

TEST(HexLayout, OneByOneMapIsClippedToItsRectangle) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(1, 1));
  ASSERT_EQ(map.cells.size(), 1u);
  const Cell& cell = *map.cells[0];
  EXPECT_EQ(cell.centre.x, 0.5f);
  EXPECT_EQ(cell.centre.y, 0.5f);
  const Vec3 expected[6] = {{0.25f, 0.5f, 0}, {0.75f, 0.5f, 0}, {0.75f, 0.5f, 0},
                            {0.75f, 1.0f, 0}, {0.25f, 1.0f, 0}, {0.25f, 0.5f, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(cell.corners[i], expected[i]) << "corner " << i;
    EXPECT_EQ(cell.neighbours[i], nullptr) << "side " << i;
    EXPECT_FALSE(cell.walls[i]);
  }
  EXPECT_EQ(cell.sideCount, 6);
}

TEST(HexLayout, ThreeByThreeOddColumnSitsHalfARowLower) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(3, 3));
  const Cell& cell = *map.cellAtIndex(1, 0);
  EXPECT_EQ(cell.centre.x, 1.25f);
  EXPECT_EQ(cell.centre.y, 1.0f);
  EXPECT_EQ(cell.neighbours[0], nullptr);
  EXPECT_EQ(cell.neighbours[1], map.cellAtIndex(2, 0));
  EXPECT_EQ(cell.neighbours[2], map.cellAtIndex(2, 1));
  EXPECT_EQ(cell.neighbours[3], map.cellAtIndex(1, 1));
  EXPECT_EQ(cell.neighbours[4], map.cellAtIndex(0, 1));
  EXPECT_EQ(cell.neighbours[5], map.cellAtIndex(0, 0));
  // Its top corners lie on the rectangle's top edge without clipping.
  EXPECT_EQ(cell.corners[0].y, 0.5f);
  EXPECT_EQ(cell.corners[1].y, 0.5f);
  // Bottom row of the odd column: the lower half is cut off at y = rows.
  const Cell& bottom = *map.cellAtIndex(1, 2);
  EXPECT_EQ(bottom.centre.y, 3.0f);
  EXPECT_EQ(bottom.corners[3].y, 3.0f);
  EXPECT_EQ(bottom.corners[4].y, 3.0f);
  // Last column: corner 2 is pulled in to x = 0.75 * columns.
  EXPECT_EQ(map.cellAtIndex(2, 1)->corners[2].x, 2.25f);
  EXPECT_EQ(map.cellAtIndex(0, 1)->corners[5].x, 0.25f);
}

// Invariants over every cell of several grids: links are mutual, the two cells of a side share its
// corners, middles are 1.0 apart across sides 0 and 3 and about 0.901 across the others, and every
// corner stays inside the map rectangle.
TEST(HexLayout, NeighboursAreMutualAndShareTheirSides) {
  const int sizes[][2] = {{1, 1}, {2, 3}, {3, 3}, {5, 4}, {6, 7}, {7, 2}};
  for (const auto& size : sizes) {
    HexMap map(nullptr);
    ASSERT_TRUE(map.layOutHexagons(size[0], size[1]));
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    int links = 0;
    for (const Cell* cell : map.cells) {
      for (int i = 0; i < 6; ++i) {
        const Vec3& corner = cell->corners[i];
        EXPECT_GE(corner.x, 0.25f);
        EXPECT_LE(corner.x, 0.75f * map.columns);
        EXPECT_GE(corner.y, 0.5f);
        EXPECT_LE(corner.y, static_cast<float>(map.rows));
        const Cell* n = cell->neighbours[i];
        if (n == nullptr) continue;
        ++links;
        int back = (i + 3) % 6;
        EXPECT_EQ(n->neighbours[back], cell);
        EXPECT_EQ(cell->corners[i], n->corners[(back + 1) % 6]);
        EXPECT_EQ(cell->corners[(i + 1) % 6], n->corners[back]);
        float apart = distance(cell, n);
        if (i == 0 || i == 3) {
          EXPECT_EQ(apart, 1.0f);
        } else {
          EXPECT_NEAR(apart, 0.901388f, 1e-5f);
        }
      }
    }
    // Each column has rows - 1 vertical links per direction; every pair of adjacent columns
    // has 2 * rows - 1 diagonal ones, seen from both sides.
    int c = size[0];
    int r = size[1];
    EXPECT_EQ(links, 2 * (c * (r - 1) + (c - 1) * (2 * r - 1)));
  }
}

TEST(HexLookup, PointsOfTheRules) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(3, 3));
  struct Case {
    float x, y;
    int column, row;
  };
  const Case cases[] = {
      {0.24f, 1.0f, -1, 0},  // left of the rectangle
      {1.0f, 0.49f, -1, 0},  // above it
      {2.26f, 1.0f, -1, 0},  // right of it
      {1.0f, 3.01f, -1, 0},  // below it
      {0.5f, 0.5f, 0, 0},
      {1.25f, 1.0f, 1, 0},
      {0.8f, 1.3f, 0, 1},   // left of the slanted side between (0, 1) and (1, 0)
      {0.95f, 1.1f, 1, 0},  // right of it
      // Exactly on a slanted side between an even column and the odd one to its right: the odd
      // column. (x / 1.5, the fractions and their multiples are exact in binary.)
      {0.9375f, 1.375f, 1, 0},
      // Exactly on a slanted side between an even column and the odd one to its left: the even
      // column.
      {1.59375f, 1.3125f, 2, 1},
      // The lower slanted sides of the same two pairs.
      {0.9375f, 1.625f, 1, 1},
      {1.59375f, 1.6875f, 2, 1},
      // The clipped border strips still belong to the border cells.
      {0.25f, 0.75f, 0, 0},
      {2.25f, 2.9f, 2, 2},
      {1.25f, 3.0f, 1, 2},
  };
  for (const Case& c : cases) expectCellAt(map, c.x, c.y, c.column, c.row);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  expectCellAt(map, nan, 1, -1, 0);
  expectCellAt(map, 1, nan, -1, 0);
  expectCellAt(map, inf, 1, -1, 0);
  expectCellAt(map, -inf, -inf, -1, 0);
}

// Every point of a fine grid over the rectangle is answered with a cell whose (unclipped) hexagon
// contains it, and every middle gives its own cell: the lookup agrees with the layout everywhere.
TEST(HexLookup, AgreesWithTheLaidOutHexagons) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(6, 5));
  for (const Cell* cell : map.cells) EXPECT_EQ(map.cellAt(cell->centre.x, cell->centre.y), cell);

  auto inside = [](const Cell& cell, float x, float y) {
    // The hexagon before clipping, widened by a hair for points on its sides.
    float px = x - cell.centre.x;
    float py = y - cell.centre.y;
    const float corners[6][2] = {{-0.25f, -0.5f}, {0.25f, -0.5f}, {0.5f, 0},
                                 {0.25f, 0.5f},   {-0.25f, 0.5f}, {-0.5f, 0}};
    for (int i = 0; i < 6; ++i) {
      const float* p = corners[i];
      const float* q = corners[(i + 1) % 6];
      float cross = (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0]);
      if (cross < -1e-4f) return false;
    }
    return true;
  };
  int points = 0;
  for (float x = 0.25f; x <= 4.5f; x += 0.013f) {
    for (float y = 0.5f; y <= 5.0f; y += 0.017f) {
      Cell* cell = map.cellAt(x, y);
      ASSERT_NE(cell, nullptr) << x << ", " << y;
      ASSERT_TRUE(inside(*cell, x, y)) << x << ", " << y;
      ++points;
    }
  }
  EXPECT_GT(points, 80000);
}

TEST(SquareLookup, UnitSquaresAndNegativeCoordinates) {
  Map map(nullptr);
  ASSERT_TRUE(map.layOutSquares(3, 3));
  struct Case {
    float x, y;
    int column, row;
  };
  const Case cases[] = {
      {-0.5f, 0.5f, -1, 0},  {2.7f, 1.2f, 2, 1},  {0, 0, 0, 0},         {2.999f, 2.999f, 2, 2},
      {3.0f, 1.0f, -1, 0},   {1.0f, 3.0f, -1, 0}, {-0.0001f, 0, -1, 0}, {0, -0.0001f, -1, 0},
      {1e30f, 1e30f, -1, 0}, {-1e30f, 0, -1, 0},
  };
  for (const Case& c : cases) expectCellAt(map, c.x, c.y, c.column, c.row);
  expectCellAt(map, std::numeric_limits<float>::quiet_NaN(), 0, -1, 0);
  // The square layout gives four sides whose links are mutual.
  const Cell& middle = *map.cellAtIndex(1, 1);
  EXPECT_EQ(middle.sideCount, 4);
  EXPECT_EQ(middle.centre.x, 1.5f);
  EXPECT_EQ(middle.neighbours[0], map.cellAtIndex(1, 0));
  EXPECT_EQ(middle.neighbours[1], map.cellAtIndex(2, 1));
  EXPECT_EQ(middle.neighbours[2], map.cellAtIndex(1, 2));
  EXPECT_EQ(middle.neighbours[3], map.cellAtIndex(0, 1));
  EXPECT_EQ(map.cellAtIndex(0, 0)->neighbours[3], nullptr);
}

TEST(CellAtIndex, OutsideTheGridIsNone) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(4, 2));
  EXPECT_EQ(map.cellAtIndex(0, 0), map.cells[0]);
  EXPECT_EQ(map.cellAtIndex(3, 1), map.cells[7]);
  EXPECT_EQ(map.cellAtIndex(2, 1), map.cells[6]);
  EXPECT_EQ(map.cellAtIndex(-1, 0), nullptr);
  EXPECT_EQ(map.cellAtIndex(4, 0), nullptr);
  EXPECT_EQ(map.cellAtIndex(0, -1), nullptr);
  EXPECT_EQ(map.cellAtIndex(0, 2), nullptr);
  HexMap empty(nullptr);
  EXPECT_EQ(empty.cellAtIndex(0, 0), nullptr);
  EXPECT_EQ(empty.cellAt(0.5f, 0.5f), nullptr);
}

TEST(MapSize, LimitsOfWhatIsBuilt) {
  EXPECT_TRUE(isBuildableMapSize(0, 0));
  EXPECT_TRUE(isBuildableMapSize(0, kMaxMapSide));
  EXPECT_TRUE(isBuildableMapSize(1000, 1000));
  EXPECT_TRUE(isBuildableMapSize(1024, 1024));
  EXPECT_FALSE(isBuildableMapSize(1025, 1024));
  EXPECT_FALSE(isBuildableMapSize(-1, 5));
  EXPECT_FALSE(isBuildableMapSize(5, -1));
  EXPECT_FALSE(isBuildableMapSize(kMaxMapSide + 1, 0));
  EXPECT_FALSE(isBuildableMapSize(INT32_MAX, INT32_MAX));

  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(2, 2));
  EXPECT_FALSE(map.layOutHexagons(-3, 2));
  EXPECT_EQ(map.columns, 0);
  EXPECT_EQ(map.rows, 0);
  EXPECT_TRUE(map.cells.empty());
}

TEST(Distance, MiddlesAtTheirHeights) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(3, 3));
  Cell* a = map.cellAtIndex(1, 1);
  Cell* b = map.cellAtIndex(1, 0);  // across side 0
  setCellHeight(*b, 1);
  EXPECT_FLOAT_EQ(distance(a, b), std::sqrt(2.0f));
  EXPECT_EQ(distance(b, a), distance(a, b));
  EXPECT_EQ(distance(a, a), 0.0f);
  EXPECT_EQ(distance(nullptr, b), 0.0f);
  EXPECT_EQ(distance(a, nullptr), 0.0f);
  for (const Vec3& corner : b->corners) EXPECT_EQ(corner.z, 1.0f);
}

TEST(PlaceCharacter, KeepsBothLinksConsistent) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(3, 3));
  Cell* first = map.cells[0];
  Cell* second = map.cells[4];
  Character hero(false);
  Character other(true);

  placeCharacter(hero, *first);
  EXPECT_EQ(hero.cell, first);
  EXPECT_EQ(first->occupant, &hero);

  placeCharacter(hero, *first);  // onto its own cell: nothing changes
  EXPECT_EQ(hero.cell, first);
  EXPECT_EQ(first->occupant, &hero);

  placeCharacter(hero, *second);
  EXPECT_EQ(first->occupant, nullptr);
  EXPECT_EQ(second->occupant, &hero);

  // Onto an occupied cell: the earlier occupant is replaced but keeps its own link, and when it
  // moves on it does not empty the cell that is no longer its own.
  placeCharacter(other, *second);
  EXPECT_EQ(second->occupant, &other);
  EXPECT_EQ(hero.cell, second);
  placeCharacter(hero, *first);
  EXPECT_EQ(second->occupant, &other);
  EXPECT_EQ(first->occupant, &hero);
}

TEST(MapLifetime, CharactersLoseTheirCellWithTheMap) {
  Character hero(false);
  Character bystander(false);
  {
    auto* map = new HexMap(nullptr);
    ASSERT_TRUE(map->layOutHexagons(3, 3));
    placeCharacter(hero, *map->cells[2]);
    placeCharacter(bystander, *map->cells[3]);
    placeCharacter(hero, *map->cells[3]);  // bystander still names cell 3, which is hero's now
    delete map;
  }
  EXPECT_EQ(hero.cell, nullptr);
  // The bystander was replaced on its cell and still named it.
  EXPECT_EQ(bystander.cell, nullptr);
}

TEST(CrossEdge, RayAgainstTheVerticalPlaneOfASide) {
  struct Case {
    Vec3 origin, d, p, q;
    float t;
  };
  const Case cases[] = {
      // Crossing a side at x = 2 from x = 0 with d.x = 1, and with d twice as long.
      {{0, 0.5f, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, 2},
      {{0, 0.5f, 0}, {2, 0, 5}, {2, 0, 0}, {2, 1, 0}, 1},
      // The side's corners in the other order give the same crossing.
      {{0, 0.5f, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 0}, 2},
      // Behind the origin: a negative parameter.
      {{3, 0.5f, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, -1},
      // A slanted crossing.
      {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {2, 0, 0}, 1},
      // Both corners strictly on one side of the ray's line.
      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, -1},
      // Parallel to the side.
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, -1},
      // The origin on the side's line.
      {{2, 0.5f, 7}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, 0},
      // A side without length (two clipped corners on one point).
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, -1},
      // A ray without direction.
      {{0, 0.5f, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}, -1},
  };
  for (const Case& c : cases) {
    float t = crossEdge(c.origin, c.d, c.p, c.q);
    EXPECT_FALSE(std::isnan(t));
    EXPECT_FLOAT_EQ(t, c.t) << "origin (" << c.origin.x << ", " << c.origin.y << "), d (" << c.d.x
                            << ", " << c.d.y << "), side (" << c.p.x << ", " << c.p.y << ")-("
                            << c.q.x << ", " << c.q.y << ")";
  }
}

class LineBlockerTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(map.layOutHexagons(3, 5)); }
  Cell* at(int c, int r) { return map.cellAtIndex(c, r); }
  HexMap map{nullptr};
};

TEST_F(LineBlockerTest, FlatGroundReachesTheTarget) {
  EXPECT_EQ(map.lineBlocker(at(0, 0), at(0, 4)), at(0, 4));
  EXPECT_EQ(map.lineBlocker(at(0, 4), at(0, 0)), at(0, 0));
  EXPECT_EQ(map.lineBlocker(at(0, 0), at(2, 3)), at(2, 3));
  EXPECT_EQ(map.lineBlocker(at(1, 1), at(1, 1)), nullptr);  // no side is crossed
  EXPECT_EQ(map.lineBlocker(nullptr, at(1, 1)), nullptr);
}

TEST_F(LineBlockerTest, ATallCellBetweenBlocks) {
  setCellHeight(*at(0, 2), 3);
  EXPECT_EQ(map.lineBlocker(at(0, 0), at(0, 4)), at(0, 2));
  EXPECT_EQ(map.lineBlocker(at(0, 4), at(0, 0)), at(0, 2));
  // Standing high enough, both ends see over it.
  setCellHeight(*at(0, 0), 4);
  setCellHeight(*at(0, 4), 4);
  EXPECT_EQ(map.lineBlocker(at(0, 0), at(0, 4)), at(0, 4));
}

TEST_F(LineBlockerTest, ALineFallingFromItsStartIsBlockedByTheStart) {
  // The line leaves the high start cell below the start's own top.
  setCellHeight(*at(0, 0), 2);
  EXPECT_EQ(map.lineBlocker(at(0, 0), at(0, 4)), at(0, 0));
  // Seen from below the same line rises out of every cell: the target is reached.
  EXPECT_EQ(map.lineBlocker(at(0, 4), at(0, 0)), at(0, 0));
}

}  // namespace

// pickCell: the ray walk from the camera through the cell prisms.

#include <gtest/gtest.h>

#include <cmath>

#include "interaction_fixture.h"

namespace map_test {
namespace {

class PickCell : public MapTest {};

TEST_F(PickCell, FindsEveryCellTopFromTheStartCamera) {
  // The start camera stands outside the map rectangle, so every ray enters it through a side.
  // Heights vary, and every cell is aimed at on its top, 0.2 from its middle towards the map's
  // middle row (the middles of the top and bottom border cells lie on the map's edge).
  for (Cell* c : map->cells) {
    setCellHeight(*c,
                  static_cast<float>(static_cast<int>(c->centre.x * 4 + c->centre.y) % 3) * 0.5f);
  }
  for (int r = 0; r < kRows; ++r) {
    for (int col = 0; col < kColumns; ++col) {
      const Cell& expected = cell(col, r);
      const float x = expected.centre.x;
      const float y = expected.centre.y + (expected.centre.y < kRows / 2.0f ? 0.2f : -0.2f);
      const float h = expected.height;
      Vec3 hit;
      EXPECT_EQ(map->pickCell(512 + x * 1000 / (20 - h), 384 + y * 1000 / (20 - h), hit), &expected)
          << col << ", " << r;
      EXPECT_NEAR(hit.x, x, 1e-3) << col << ", " << r;
      EXPECT_NEAR(hit.y, y, 1e-3) << col << ", " << r;
      EXPECT_NEAR(hit.z, h, 1e-3) << col << ", " << r;
    }
  }
}

TEST_F(PickCell, MissesOutsideTheMap) {
  struct Case {
    const char* what;
    float x, y;  // ground point aimed at
  };
  const Case cases[] = {
      {"left of the map: the ray reaches the ground first", 0.1f, 2},
      {"above the map", 2, 0.2f},
      {"beyond the right edge: the walk leaves the map", 6.5f, 2},
      {"below the last row", 3, 5.6f},
      {"behind the camera's corner", -2, -2},
  };
  for (const Case& c : cases) {
    Vec3 hit;
    EXPECT_EQ(map->pickCell(pixelX(c.x), pixelY(c.y), hit), nullptr) << c.what;
  }
}

TEST_F(PickCell, FromAboveTheMap) {
  map->camera.position.set({3.2f, 2.6f, 10});
  Vec3 hit;
  // The ray through the viewport's middle goes straight down: it crosses no side, and ends on
  // the top of the cell below.
  Cell* below = map->cellAt(3.2f, 2.6f);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(map->pickCell(512, 384, hit), below);
  EXPECT_NEAR(hit.x, 3.2f, 1e-4);
  EXPECT_NEAR(hit.y, 2.6f, 1e-4);
  EXPECT_NEAR(hit.z, 0, 1e-4);

  // A camera inside a prism (below its top) sees that cell.
  setCellHeight(*below, 12);
  EXPECT_EQ(map->pickCell(100, 100, hit), below);
  EXPECT_NEAR(hit.z, 10, 1e-4);
}

TEST_F(PickCell, StraightDownOnSidesAndCorners) {
  // A vertical ray that starts exactly on a side line or on a corner shared by three cells walks
  // along the sides of its first cell without getting anywhere; it must end on one of the cells
  // that touch the point, not run on or find nothing.
  const Cell& c = cell(2, 1);
  const Vec3 points[] = {
      c.corners[1], c.corners[2], {c.centre.x, c.corners[0].y, 0}, {c.corners[2].x, c.centre.y, 0}};
  for (const Vec3& p : points) {
    map->camera.position.set({p.x, p.y, 10});
    Vec3 hit;
    const Cell* found = map->pickCell(512, 384, hit);
    ASSERT_NE(found, nullptr) << p.x << ", " << p.y;
    EXPECT_LE(std::hypot(found->centre.x - p.x, found->centre.y - p.y), 0.56f);
    EXPECT_NEAR(hit.z, 0, 1e-4);
  }
}

TEST_F(PickCell, TallCellHidesTheCellsBehindIt) {
  // Seen from the side, low along row 1: the ray comes down towards cell (5, 1).
  lookAlong(map->camera, {-2, 1.6f, 1.2f}, {1, 0, -0.2f}, {0, 1, 0});
  Vec3 hit;
  EXPECT_EQ(map->pickCell(512, 384, hit), &cell(5, 1));
  EXPECT_NEAR(hit.z, 0, 1e-4);

  // A tall cell on the way catches the ray on its side wall, below its top.
  setCellHeight(cell(3, 1), 2);
  EXPECT_EQ(map->pickCell(512, 384, hit), &cell(3, 1));
  EXPECT_GT(hit.z, 0.3f);
  EXPECT_LT(hit.z, 2);
  EXPECT_NEAR(hit.y, 1.6f, 1e-4);

  // Without it the ray passes over the low cells and lands on the top of (5, 1), a hair above
  // the ground: it enters that prism at z 0.01 and dips below the top at x 3.975.
  setCellHeight(cell(3, 1), 0);
  setCellHeight(cell(5, 1), 0.005f);
  EXPECT_EQ(map->pickCell(512, 384, hit), &cell(5, 1));
  EXPECT_NEAR(hit.z, 0.005f, 1e-4);
  EXPECT_NEAR(hit.x, 3.975f, 1e-3);
}

TEST_F(PickCell, EntersThroughTheRectangleSide) {
  // From outside the map, a ray that crosses the map's left side above the ground finds the
  // border cell; the rectangle side is crossed at x 0.251.
  lookAlong(map->camera, {-2, 1.6f, 1.2f}, {1, 0, -0.1f}, {0, 1, 0});
  setCellHeight(cell(0, 1), 1);
  Vec3 hit;
  EXPECT_EQ(map->pickCell(512, 384, hit), &cell(0, 1));
  EXPECT_NEAR(hit.x, 0.251f, 1e-3);
  EXPECT_LT(hit.z, 1);

  // Looking away from the map there is nothing to find.
  lookAlong(map->camera, {-2, 1.6f, 1.2f}, {-1, 0, -0.1f}, {0, -1, 0});
  EXPECT_EQ(map->pickCell(512, 384, hit), nullptr);
}

TEST_F(PickCell, WithoutCellsFindsNothing) {
  map->layOutHexagons(0, 0);
  Vec3 hit;
  EXPECT_EQ(map->pickCell(600, 500, hit), nullptr);
  map->camera.position.set({3, 3, 10});
  EXPECT_EQ(map->pickCell(512, 384, hit), nullptr);
}

TEST_F(PickCell, PlaneHitAndRays) {
  Vec3 out;
  map->planeHit(512 + 100, 384 - 50, out, 0);
  EXPECT_NEAR(out.x, 2, 1e-4);
  EXPECT_NEAR(out.y, -1, 1e-4);
  EXPECT_NEAR(out.z, 0, 1e-4);
  map->planeHit(512 + 100, 384, out, 10);  // halfway down: half as far out
  EXPECT_NEAR(out.x, 1, 1e-4);
  EXPECT_NEAR(out.z, 10, 1e-4);

  // The viewport follows the map's place and size in units, including its parents' offsets.
  auto* holder = new Window(&root, 10, 25, 50, 50);
  auto* placed = new HexMap(holder);
  placed->setGeometry(5, 5, 25, 50);
  EXPECT_FLOAT_EQ(placed->viewportX, 15 * 10.24f);
  EXPECT_FLOAT_EQ(placed->viewportY, 30 * 7.68f);
  EXPECT_FLOAT_EQ(placed->viewportWidth, 256);
  EXPECT_FLOAT_EQ(placed->viewportHeight, 384);
  EXPECT_FLOAT_EQ(placed->width, 25);
  EXPECT_FLOAT_EQ(placed->height, 50);
  // The middle of that viewport looks straight down.
  placed->planeHit(15 * 10.24f + 128, 30 * 7.68f + 192, out, 0);
  EXPECT_NEAR(out.x, 0, 1e-4);
  EXPECT_NEAR(out.y, 0, 1e-4);
}

}  // namespace
}  // namespace map_test

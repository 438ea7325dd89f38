// Properties of sight over random maps of several sizes and kinds: standing figures see each
// other both ways or not at all, the answer's parts agree with each other, and the field of view
// is exactly the set of cells the pairwise rule sees.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "map/field_of_view.h"
#include "map/map.h"
#include "map/sight.h"
#include "map/sight_terrain.h"

namespace {

enum class Terrain { Rough, Hills, Open, Steps, Pits };

const char* terrainName(Terrain t) {
  switch (t) {
    case Terrain::Rough:
      return "rough";
    case Terrain::Hills:
      return "hills";
    case Terrain::Open:
      return "open";
    case Terrain::Steps:
      return "steps";
    case Terrain::Pits:
      return "pits";
  }
  return "?";
}

// Rough: every cell a random height in quarter metres up to 3 m, a wall on one side in eight.
// Hills: smooth mounds and hollows in quarter metres, a few walled lines. Open: flat ground with
// a few towers and walls. Steps: heights of exactly the eye's and the points' heights and their
// sums, so that many lines graze a top exactly. Pits: a plateau 8 m high with round pits down to
// the ground, one of them around the middle cell: from a pit's floor its rim hides the rest of
// the map, so the field of view stops looking after a few rings.
void randomise(HexMap& map, Terrain kind, uint32_t seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  struct Mound {
    double x, y, radius, height;
  };
  std::vector<Mound> mounds;
  for (int i = 0; i < 6; ++i) {
    mounds.push_back({uniform(0, 0.75 * map.columns), uniform(0, map.rows),
                      uniform(2, 4 + map.columns / 4.0), uniform(-4, 8)});
  }
  const float steps[] = {0, 0.2f, 0.9f, 1.6f, 1.8f, 3.2f};
  std::vector<Mound> pits = {{0.375 * map.columns + 0.5, 0.5 * map.rows, 3.5, 0}};
  for (int i = 0; i < 4; ++i)
    pits.push_back({uniform(0, 0.75 * map.columns), uniform(0, map.rows), uniform(1, 4), 0});
  for (Cell* cell : map.cells) {
    float height = 0;
    switch (kind) {
      case Terrain::Rough:
        height = 0.25f * static_cast<float>(rng() % 13);
        break;
      case Terrain::Hills: {
        double h = 0;
        for (const Mound& m : mounds) {
          const double dx = cell->centre.x - m.x, dy = cell->centre.y - m.y;
          h += m.height * std::exp(-(dx * dx + dy * dy) / (m.radius * m.radius));
        }
        height = 0.25f * std::round(static_cast<float>(h) * 4);
        break;
      }
      case Terrain::Open:
        height = rng() % 40 == 0 ? 6.0f : 0.0f;
        break;
      case Terrain::Steps:
        height = steps[rng() % 6];
        break;
      case Terrain::Pits:
        height = 8;
        for (const Mound& m : pits) {
          const double dx = cell->centre.x - m.x, dy = cell->centre.y - m.y;
          if (dx * dx + dy * dy < m.radius * m.radius) height = 0;
        }
        break;
    }
    setCellHeight(*cell, height);
  }
  const unsigned wallOneIn = kind == Terrain::Rough || kind == Terrain::Steps ? 8 : 40;
  for (Cell* cell : map.cells) {
    for (int side = 0; side < 6; ++side) {
      if (rng() % wallOneIn == 0) cell->walls[side] = true;
    }
  }
}

struct MapKind {
  int columns;
  int rows;
  Terrain terrain;
};

std::string describe(const MapKind& k) {
  return std::to_string(k.columns) + "x" + std::to_string(k.rows) + "_" + terrainName(k.terrain);
}

const MapKind kMaps[] = {
    {1, 1, Terrain::Open},    {2, 3, Terrain::Rough},   {7, 5, Terrain::Rough},
    {7, 5, Terrain::Steps},   {16, 11, Terrain::Rough}, {16, 11, Terrain::Steps},
    {16, 11, Terrain::Hills}, {31, 23, Terrain::Hills}, {31, 23, Terrain::Open},
    {60, 45, Terrain::Hills}, {60, 45, Terrain::Open},  {60, 45, Terrain::Rough},
    {16, 11, Terrain::Pits},  {60, 45, Terrain::Pits},
};

class SightProperties : public testing::TestWithParam<MapKind> {
 protected:
  void SetUp() override {
    const MapKind& k = GetParam();
    ASSERT_TRUE(map.layOutHexagons(k.columns, k.rows));
    randomise(
        map, k.terrain,
        static_cast<uint32_t>(k.columns * 1000 + k.rows * 10) + static_cast<uint32_t>(k.terrain));
  }
  std::size_t cellCount() const { return map.cells.size(); }

  HexMap map{nullptr};
};

// All pairs on the small maps, a few thousand on the large ones.
TEST_P(SightProperties, StandingFiguresSeeEachOtherBothWays) {
  std::mt19937 rng(7);
  const std::size_t n = cellCount();
  const bool allPairs = n * n <= 20000;
  const std::size_t tries = allPairs ? n * n : 6000;
  for (std::size_t t = 0; t < tries; ++t) {
    const std::size_t a = allPairs ? t / n : rng() % n;
    const std::size_t b = allPairs ? t % n : rng() % n;
    const Cell* ca = map.cells[a];
    const Cell* cb = map.cells[b];
    const SightAnswer ab = lineOfSight(map, ca, cb);
    const SightAnswer ba = lineOfSight(map, cb, ca);
    ASSERT_EQ(ab.seen(), ba.seen()) << "cells " << a << " and " << b;
    ASSERT_EQ(standingSight(map, ca, cb), ab.seen());

    // The answer's parts agree: a blocker exactly when nothing is seen, and one that is there.
    for (const SightAnswer& answer : {ab, ba}) {
      ASSERT_GE(answer.pointsSeen, 0);
      ASSERT_LE(answer.pointsSeen, kSightPointCount);
      if (answer.seen()) {
        ASSERT_EQ(answer.blocker.kind, SightBlocker::Kind::None);
        continue;
      }
      ASSERT_TRUE(answer.blocker.kind == SightBlocker::Kind::Wall ||
                  answer.blocker.kind == SightBlocker::Kind::Ground)
          << "cells " << a << " and " << b;
      ASSERT_TRUE(map.ownsCell(answer.blocker.cell));
      if (answer.blocker.kind == SightBlocker::Kind::Wall) {
        ASSERT_TRUE(answer.blocker.cell->walls[answer.blocker.side]);
      }
    }
  }
}

// The copy of the terrain answers as the map itself does.
TEST_P(SightProperties, TheTerrainCopyAnswersAsTheMap) {
  SightTerrain terrain;
  ASSERT_TRUE(terrain.sync(map));
  std::mt19937 rng(11);
  const std::size_t n = cellCount();
  for (int t = 0; t < 3000; ++t) {
    const auto a = static_cast<int32_t>(rng() % n);
    const auto b = static_cast<int32_t>(rng() % n);
    ASSERT_EQ(standingSight(terrain, a, b), standingSight(map, map.cells[a], map.cells[b]))
        << "cells " << a << " and " << b;
  }
}

// From the corners, the edges and random cells: the field of view is the set of cells the
// pairwise rule sees, cell by cell.
TEST_P(SightProperties, TheFieldOfViewIsThePairwiseRuleOnEveryCell) {
  SightTerrain terrain;
  terrain.sync(map);
  std::mt19937 rng(5);
  const int columns = map.columns, rows = map.rows;
  std::vector<int32_t> viewers = {0, columns - 1, (rows - 1) * columns,
                                  static_cast<int32_t>(cellCount()) - 1,
                                  (rows / 2) * columns + columns / 2};
  for (int i = 0; i < 4; ++i) viewers.push_back(static_cast<int32_t>(rng() % cellCount()));
  for (const int32_t viewer : viewers) {
    const FieldOfView field = fieldOfView(terrain, viewer);
    ASSERT_EQ(field.columns(), columns);
    ASSERT_EQ(field.rows(), rows);
    for (std::size_t i = 0; i < cellCount(); ++i) {
      const bool expected =
          standingSight(map, map.cells[static_cast<std::size_t>(viewer)], map.cells[i]);
      ASSERT_EQ(field.contains(i), expected) << "viewer " << viewer << ", cell " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RandomMaps, SightProperties, testing::ValuesIn(kMaps),
                         [](const testing::TestParamInfo<MapKind>& info) {
                           return describe(info.param);
                         });

// A large open map, where nearly every cell is decided without its own walk, and a viewer on a
// hill above wide low ground, where the certain cells and the walked ones meet along many edges.
TEST(SightFieldOfView, LargeMapsAgreeWithThePairwiseRule) {
  for (const Terrain kind : {Terrain::Open, Terrain::Hills}) {
    HexMap map(nullptr);
    ASSERT_TRUE(map.layOutHexagons(120, 90));
    randomise(map, kind, 99);
    SightTerrain terrain;
    terrain.sync(map);
    for (const int32_t viewer : {45 * 120 + 60, 10 * 120 + 7, 89 * 120 + 119}) {
      const FieldOfView field = fieldOfView(terrain, viewer);
      std::size_t seen = 0;
      for (std::size_t i = 0; i < map.cells.size(); ++i) {
        const bool expected =
            standingSight(map, map.cells[static_cast<std::size_t>(viewer)], map.cells[i]);
        seen += expected ? 1 : 0;
        ASSERT_EQ(field.contains(i), expected)
            << terrainName(kind) << " viewer " << viewer << ", cell " << i;
      }
      EXPECT_GT(seen, 1u);
    }
  }
}

// Maps of more cells than the field of view keeps ready-made offsets for, which it orders cell by
// cell for each viewer instead: the same answer, from viewers in even and odd columns.
TEST(SightFieldOfView, VeryLargeMapsAgreeWithThePairwiseRule) {
  for (const Terrain kind : {Terrain::Open, Terrain::Hills}) {
    HexMap map(nullptr);
    ASSERT_TRUE(map.layOutHexagons(300, 220));
    randomise(map, kind, 7);
    SightTerrain terrain;
    terrain.sync(map);
    for (const int32_t viewer : {110 * 300 + 151, 219 * 300 + 40}) {
      const FieldOfView field = fieldOfView(terrain, viewer);
      std::size_t seen = 0;
      for (std::size_t i = 0; i < terrain.cellCount(); ++i) {
        const bool expected = standingSight(terrain, viewer, static_cast<int32_t>(i));
        seen += expected ? 1 : 0;
        ASSERT_EQ(field.contains(i), expected)
            << terrainName(kind) << " viewer " << viewer << ", cell " << i;
      }
      EXPECT_GT(seen, 1u);
    }
  }
}

// A line between middles along the map's top row (even columns) or its foot (odd columns) runs
// through corners of the edge: taken one way it leaves the map, so it is seen only when the way
// inside is clear. Walls on the sides that way crosses, on a map of several rows and on one of a
// single row (both edges at once), with every cell of the two rows as the viewer.
TEST(SightFieldOfView, LinesAlongTheEdgesAreSeenOnlyTheWayInside) {
  for (const int rows : {5, 1}) {
    HexMap map(nullptr);
    ASSERT_TRUE(map.layOutHexagons(15, rows));
    for (int column = 2; column < 15; column += 3) {
      map.cellAtIndex(column, 0)->walls[column % 2 == 0 ? 2 : 0] = true;
      map.cellAtIndex(column - 1, rows - 1)->walls[(column - 1) % 2 == 1 ? 5 : 3] = true;
    }
    setCellHeight(*map.cellAtIndex(7, rows - 1), 2.5f);
    SightTerrain terrain;
    terrain.sync(map);
    for (const int row : {0, rows - 1}) {
      for (int column = 0; column < 15; ++column) {
        const auto viewer = static_cast<int32_t>(row * 15 + column);
        const FieldOfView field = fieldOfView(terrain, viewer);
        for (std::size_t i = 0; i < map.cells.size(); ++i) {
          ASSERT_EQ(field.contains(i),
                    standingSight(map, map.cells[static_cast<std::size_t>(viewer)], map.cells[i]))
              << rows << " rows, viewer " << viewer << ", cell " << i;
        }
      }
    }
  }
}

}  // namespace

// The path search of the map against the step-by-step reference (tests/unit/map), on maps of
// 30 x 20, 300 x 300 and 1000 x 1000 cells with reaches of 10, 20 and 40 metres.
//
//   build/release/bench_path_search --benchmark_repetitions=9 --benchmark_report_aggregates_only
//
// The terrain around the start is the same on every map (it is made from the position relative to
// the start), so on the two large maps the same search runs with the same start, goal and reach,
// wholly inside both maps; only the size of the map differs. Two goals: one at four fifths of the
// reach across ground with walls and slopes (walled:0), and one walled in on all sides, which
// makes the search expand everything within its reach (walled:1).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "map/map.h"
#include "reference_path_search.h"
#include "rules/character.h"

namespace {

uint32_t mixBits(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

struct Scene {
  std::unique_ptr<HexMap> map;
  int startColumn;
  int startRow;
};

// Start columns are even on every map, so that the neighbour pattern around the start is the
// same as well.
Scene& sceneFor(int columns, int rows) {
  static std::map<int, Scene> scenes;
  auto found = scenes.find(columns);
  if (found != scenes.end()) return found->second;
  Scene scene;
  scene.map = std::make_unique<HexMap>(nullptr);
  scene.map->layOutHexagons(columns, rows);
  scene.startColumn = (columns / 2) & ~1;
  scene.startRow = rows / 2;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Cell& cell = *scene.map->cellAtIndex(c, r);
      int dc = c - scene.startColumn, dr = r - scene.startRow;
      // Gentle slopes in steps of a quarter metre, with a rough cell here and there.
      double slope = 0.75 * (std::sin(dc * 0.21) * std::cos(dr * 0.17) + 1);
      double rough = mixBits(dc, dr, 1) % 10 == 0 ? 0.5 : 0;
      setCellHeight(cell, static_cast<float>(std::round((slope + rough) * 4) / 4));
      cell.difficulty = static_cast<int>(mixBits(dc, dr, 2) % 32);
      for (int side = 0; side < 3; ++side) {
        Cell* n = cell.neighbours[side];
        if (n != nullptr && mixBits(dc, dr, 3 + side) % 100 < 10) {
          cell.walls[side] = true;
          n->walls[side + 3] = true;
        }
      }
    }
  }
  return scenes.emplace(columns, std::move(scene)).first->second;
}

enum Goal { Way = 0, Walled = 1 };

template <bool reference>
void searchBenchmark(benchmark::State& state) {
  int columns = static_cast<int>(state.range(0));
  int rows = columns == 30 ? 20 : columns;
  int reach = static_cast<int>(state.range(1));
  auto goalKind = static_cast<Goal>(state.range(2));
  Scene& scene = sceneFor(columns, rows);
  HexMap& map = *scene.map;

  Character walker(false);
  walker.move = 10;
  walker.moveSpeed = reach == 10 ? 0 : reach == 20 ? 1 : 2;
  walker.actionsLeft = 1;
  Cell* start = map.cellAtIndex(scene.startColumn, scene.startRow);
  placeCharacter(walker, *start);

  // Four fifths of the reach to the east, kept inside the map.
  int across = static_cast<int>(0.8 * reach / 0.75) & ~1;
  int goalColumn = std::min(scene.startColumn + across, columns - 1);
  Cell* goal = map.cellAtIndex(goalColumn, scene.startRow);
  bool saved[6];
  bool savedOutside[6];
  for (int i = 0; i < 6; ++i) {
    saved[i] = goal->walls[i];
    Cell* n = goal->neighbours[i];
    savedOutside[i] = n != nullptr && n->walls[(i + 3) % 6];
    if (goalKind == Walled) {
      goal->walls[i] = true;
      if (n != nullptr) n->walls[(i + 3) % 6] = true;
    }
  }
  map.hoveredCell = goal;

  for (auto _ : state) {
    if constexpr (reference) {
      referenceComputePreview(map, walker);
    } else {
      map.computePreview(walker);
    }
    benchmark::DoNotOptimize(map.preview.data());
  }
  state.counters["steps"] = static_cast<double>(map.preview.size());

  for (int i = 0; i < 6; ++i) {
    goal->walls[i] = saved[i];
    if (Cell* n = goal->neighbours[i]) n->walls[(i + 3) % 6] = savedOutside[i];
  }
  map.hoveredCell = nullptr;
  start->occupant = nullptr;
  walker.cell = nullptr;
}

void sizesAndReaches(benchmark::internal::Benchmark* b) {
  b->ArgNames({"columns", "reach", "walled"});
  for (int columns : {30, 300, 1000}) {
    for (int reach : {10, 20, 40}) {
      for (int goal : {Way, Walled}) b->Args({columns, reach, goal});
    }
  }
}

BENCHMARK(searchBenchmark<false>)->Name("computePreview")->Apply(sizesAndReaches);
BENCHMARK(searchBenchmark<true>)->Name("reference")->Apply(sizesAndReaches);

}  // namespace

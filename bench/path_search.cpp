// The path search of the map against a plain A* search, on maps of 30 x 20, 300 x 300 and
// 1000 x 1000 cells with reaches of 10, 20 and 40 metres.
//
//   build/release/bench_path_search --benchmark_repetitions=9 --benchmark_report_aggregates_only
//
// The plain search is what a careful programmer writes first: a binary heap of (cost so far plus
// estimate, cell) from the standard library with stale entries skipped, cells stamped with a
// search number instead of being reset, and the same reach, walls, step lengths and colours as the
// program, so that both find equally long ways and build the same kind of preview. It does not
// keep the insertion order among equal keys, which the program does.
//
// The terrain around the start is the same on every map (it is made from the position relative to
// the start), so on the two large maps the same search runs with the same start, goal and reach,
// wholly inside both maps; only the size of the map differs. Two goals: one at four fifths of the
// reach across ground with walls and slopes (walled:0), and one walled in on all sides, which
// makes the search expand everything within its reach (walled:1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "map/map.h"
#include "rules/character.h"
#include "rules/difficulty_level.h"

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

// The plain A* search with the program's reach, walls, lengths and colours. Its generation
// number is its own, kept apart from the map's.
class PlainSearch {
 public:
  void computePreview(Map& map, Character& c) {
    map.clearPreview();
    Cell* goal = map.hoveredCell;
    if (goal == nullptr) return;
    int k = std::clamp(c.moveSpeed, 0, 2);
    if (k == 2 && (c.actionsLeft > 1 || c.actionsTaken != 0)) k = 1;
    const float reach = static_cast<float>(c.move) * static_cast<float>(1 << k);
    const float remaining = reach - map.pathLength;
    Cell* start = map.path.empty() ? c.cell : map.path.back().cell;
    if (start == nullptr || distance(goal, start) > remaining) return;

    const uint32_t generation = ++generation_;
    using Entry = std::pair<float, Cell*>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    start->costSoFar = 0;
    start->cameFrom = nullptr;
    start->searchGeneration = generation;
    start->searchState = Cell::Open;
    open.push({distance(goal, start), start});
    bool found = false;
    while (!open.empty()) {
      auto [key, cur] = open.top();
      open.pop();
      if (cur->searchState != Cell::Open) continue;
      if (cur == goal) {
        found = true;
        break;
      }
      cur->searchState = Cell::Closed;
      for (int i = 0; i < cur->sideCount; ++i) {
        Cell* n = cur->neighbours[i];
        if (n == nullptr || cur->walls[i] || n->walls[(i + 3) % 6]) continue;
        const float g = cur->costSoFar + distance(cur, n);
        const bool seen = n->searchGeneration == generation;
        if (seen && g >= n->costSoFar) continue;
        const float f = g + distance(goal, n);
        if (f > remaining) continue;
        n->searchGeneration = generation;
        n->costSoFar = g;
        n->cameFrom = cur;
        n->searchState = Cell::Open;
        open.push({f, n});
      }
    }
    if (!found) return;

    map.previewLength = map.pathLength + goal->costSoFar;
    map.previewTerrain = map.pathTerrain;
    const float m = static_cast<float>(c.move);
    const int minimum = c.moveSpeed == 4 ? c.move / 2 : c.moveSpeed == 3 ? 1 : 0;
    for (Cell* x = goal; x != nullptr; x = x == start ? nullptr : x->cameFrom) {
      const float d = map.pathLength + x->costSoFar;
      map.previewTerrain = std::max(map.previewTerrain, x->difficulty);
      PathStep step{x, 0, 0, 1};
      if (d < static_cast<float>(minimum) || d > reach) {
        step = {x, 0, 0, 0};
      } else if (d > 2 * m) {
        step = {x, 1, 0, 0};
      } else if (d > m) {
        step = {x, 1, 1, 0};
      } else if (d > m / 2) {
        step = {x, 0, 1, 0};
      }
      map.preview.push_back(step);
    }
    std::reverse(map.preview.begin(), map.preview.end());
    map.moveDifficulty = moveModifier(speedFor(c, map.previewLength), levelOf(map.previewTerrain));
  }

 private:
  // Shared by every run over the same maps, and far above the maps' own numbers, which count from
  // 1: a stamp of an earlier run must never match the current search.
  static inline uint32_t generation_ = 1u << 30;
};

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

  PlainSearch plain;
  for (auto _ : state) {
    if constexpr (reference) {
      plain.computePreview(map, walker);
    } else {
      map.computePreview(walker);
    }
    benchmark::DoNotOptimize(map.preview.data());
  }
  state.counters["steps"] = static_cast<double>(map.preview.size());
  state.counters["metres"] = map.previewLength;

  for (int i = 0; i < 6; ++i) {
    goal->walls[i] = saved[i];
    if (Cell* n = goal->neighbours[i]) n->walls[(i + 3) % 6] = savedOutside[i];
  }
  map.hoveredCell = nullptr;
  start->occupant = nullptr;
  walker.cell = nullptr;
}

// Each case runs for the program and then at once for the plain search, so that both figures of a
// case come from the same minute of a machine whose load changes.
const bool registered = [] {
  for (int columns : {30, 300, 1000}) {
    for (int reach : {10, 20, 40}) {
      for (int goal : {Way, Walled}) {
        benchmark::RegisterBenchmark("computePreview", searchBenchmark<false>)
            ->ArgNames({"columns", "reach", "walled"})
            ->Args({columns, reach, goal});
        benchmark::RegisterBenchmark("plainAStar", searchBenchmark<true>)
            ->ArgNames({"columns", "reach", "walled"})
            ->Args({columns, reach, goal});
      }
    }
  }
  return true;
}();

}  // namespace

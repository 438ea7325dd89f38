// Sight on a 200 x 200 map, each figure beside the plain way of getting it, on three kinds of
// ground: open (flat, a tower on one cell in forty, a wall on one side in forty), hills (smooth
// mounds and hollows in quarter metres with the same walls) and the rough battlefield of the other
// map benchmarks (bench/large_map.h: random heights up to 3 m, one side in ten walled).
//
//   build/release/bench_sight --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// - LineOfSight: one test of all three points at distance 40 (64 targets around the viewer, taken
//   in turn). Beside it the map's own centre-to-centre walk (Map::lineBlocker) over the same line.
// - FieldOfView: every cell from one viewer in the middle. The plain reference tests each cell by
//   the pairwise rule (standingSight on the same terrain copy).
// - PartyAfterMove: six player characters; one of them steps to a neighbouring cell and back, and
//   the tracker brings the party's view up to date (compare its terrain copy with the map, make
//   the mover's field, unite six). The plain reference makes all six fields cell by cell.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "large_map.h"
#include "map/field_of_view.h"
#include "map/map.h"
#include "map/sight.h"
#include "map/sight_terrain.h"
#include "map/sight_tracker.h"
#include "rules/character.h"

namespace {

constexpr int kSide = 200;

enum Ground { Open = 0, Hills = 1, Battlefield = 2 };

void addWallsAndTowers(HexMap& map, std::mt19937& rng, bool towers) {
  for (Cell* cell : map.cells) {
    if (towers && rng() % 40 == 0) setCellHeight(*cell, 6);
    for (int side = 0; side < 6; ++side) {
      if (rng() % 240 == 0) cell->walls[side] = true;
    }
  }
}

std::unique_ptr<HexMap> makeMap(Ground ground) {
  auto map = std::make_unique<HexMap>(nullptr);
  map->layOutHexagons(kSide, kSide);
  std::mt19937 rng(31);
  switch (ground) {
    case Open:
      addWallsAndTowers(*map, rng, true);
      break;
    case Hills: {
      struct Mound {
        double x, y, radius, height;
      };
      std::vector<Mound> mounds;
      std::uniform_real_distribution<double> across(0, 0.75 * kSide), down(0, kSide), radius(4, 30),
          height(-5, 10);
      for (int i = 0; i < 40; ++i)
        mounds.push_back({across(rng), down(rng), radius(rng), height(rng)});
      for (Cell* cell : map->cells) {
        double h = 0;
        for (const Mound& m : mounds) {
          const double dx = cell->centre.x - m.x, dy = cell->centre.y - m.y;
          h += m.height * std::exp(-(dx * dx + dy * dy) / (m.radius * m.radius));
        }
        setCellHeight(*cell, 0.25f * std::round(static_cast<float>(h) * 4));
      }
      addWallsAndTowers(*map, rng, false);
      break;
    }
    case Battlefield:
      randomiseLargeMap(*map, 13);
      break;
  }
  return map;
}

int32_t middle() {
  return kSide / 2 * kSide + kSide / 2;
}

// Cells 40 m (give or take half a metre) from the middle one, in 64 directions.
std::vector<const Cell*> targetsAtForty(const HexMap& map) {
  std::vector<const Cell*> targets;
  const Cell* viewer = map.cells[static_cast<std::size_t>(middle())];
  for (int i = 0; i < 64; ++i) {
    const double angle = 2 * M_PI * i / 64;
    const Cell* cell = map.cellAt(viewer->centre.x + static_cast<float>(40 * std::cos(angle)),
                                  viewer->centre.y + static_cast<float>(40 * std::sin(angle)));
    if (cell != nullptr) targets.push_back(cell);
  }
  return targets;
}

void BM_LineOfSight(benchmark::State& state) {
  const auto map = makeMap(static_cast<Ground>(state.range(0)));
  const Cell* viewer = map->cells[static_cast<std::size_t>(middle())];
  const std::vector<const Cell*> targets = targetsAtForty(*map);
  std::size_t next = 0;
  int seen = 0;
  for (auto _ : state) {
    const SightAnswer answer = lineOfSight(*map, viewer, targets[next]);
    seen += answer.pointsSeen;
    benchmark::DoNotOptimize(answer);
    next = (next + 1) % targets.size();
  }
  state.counters["points_seen_per_test"] =
      benchmark::Counter(static_cast<double>(seen) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LineOfSight)->ArgName("ground")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_LineBlockerOfTheMap(benchmark::State& state) {
  const auto map = makeMap(static_cast<Ground>(state.range(0)));
  Cell* viewer = map->cells[static_cast<std::size_t>(middle())];
  const std::vector<const Cell*> targets = targetsAtForty(*map);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map->lineBlocker(viewer, const_cast<Cell*>(targets[next])));
    next = (next + 1) % targets.size();
  }
}
BENCHMARK(BM_LineBlockerOfTheMap)
    ->ArgName("ground")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);

FieldOfView plainFieldOfView(const SightTerrain& terrain, int32_t viewer) {
  FieldOfView field(terrain.columns(), terrain.rows());
  for (std::size_t i = 0; i < terrain.cellCount(); ++i) {
    if (standingSight(terrain, viewer, static_cast<int32_t>(i))) field.insert(i);
  }
  return field;
}

void BM_FieldOfView(benchmark::State& state) {
  const auto map = makeMap(static_cast<Ground>(state.range(0)));
  SightTerrain terrain;
  terrain.sync(*map);
  std::size_t seen = 0;
  for (auto _ : state) {
    const FieldOfView field = fieldOfView(terrain, middle());
    seen = field.size();
    benchmark::DoNotOptimize(field);
  }
  state.counters["cells_seen"] = static_cast<double>(seen);
}
BENCHMARK(BM_FieldOfView)->ArgName("ground")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FieldOfViewPlain(benchmark::State& state) {
  const auto map = makeMap(static_cast<Ground>(state.range(0)));
  SightTerrain terrain;
  terrain.sync(*map);
  std::size_t seen = 0;
  for (auto _ : state) {
    const FieldOfView field = plainFieldOfView(terrain, middle());
    seen = field.size();
    benchmark::DoNotOptimize(field);
  }
  state.counters["cells_seen"] = static_cast<double>(seen);
}
BENCHMARK(BM_FieldOfViewPlain)->ArgName("ground")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Six player characters spread over the middle of the map.
struct Party {
  explicit Party(HexMap& map) {
    const int places[6][2] = {{90, 90}, {110, 95}, {100, 110}, {80, 105}, {120, 120}, {95, 75}};
    for (const auto& place : places) {
      members.push_back(std::make_unique<Character>(false));
      placeCharacter(*members.back(), *map.cellAtIndex(place[0], place[1]));
    }
  }
  std::vector<std::unique_ptr<Character>> members;
};

void BM_PartyAfterMove(benchmark::State& state) {
  const auto map = makeMap(static_cast<Ground>(state.range(0)));
  Party party(*map);
  SightTracker tracker(*map);
  tracker.update();
  Character& mover = *party.members[0];
  Cell* here = mover.cell;
  Cell* there = map->cellAtIndex(91, 90);
  bool away = false;
  for (auto _ : state) {
    away = !away;
    placeCharacter(mover, away ? *there : *here);
    tracker.update();
    benchmark::DoNotOptimize(tracker.partyView());
  }
  state.counters["cells_in_view"] = static_cast<double>(tracker.partyView().size());
}
BENCHMARK(BM_PartyAfterMove)->ArgName("ground")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PartyAfterMovePlain(benchmark::State& state) {
  const auto map = makeMap(static_cast<Ground>(state.range(0)));
  Party party(*map);
  SightTerrain terrain;
  terrain.sync(*map);
  Character& mover = *party.members[0];
  Cell* here = mover.cell;
  Cell* there = map->cellAtIndex(91, 90);
  bool away = false;
  std::size_t inView = 0;
  for (auto _ : state) {
    away = !away;
    placeCharacter(mover, away ? *there : *here);
    FieldOfView view(kSide, kSide);
    for (const auto& member : party.members) {
      view.unite(
          plainFieldOfView(terrain, static_cast<int32_t>(member->cell - map->cells.front())));
    }
    inView = view.size();
    benchmark::DoNotOptimize(view);
  }
  state.counters["cells_in_view"] = static_cast<double>(inView);
}
BENCHMARK(BM_PartyAfterMovePlain)
    ->ArgName("ground")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

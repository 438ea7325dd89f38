// Closing a window with many children: the "Item List" of a catalogue of N items (one row per
// item) and a bare window with N plain children, against the floor of destroying the same number
// of plain windows that belong to no parent (nothing to unlink), in one run:
//
//   build/release/bench_close_list --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// Only the destruction is timed; the windows are made again, untimed, before every iteration.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "editors/item_list.h"
#include "rules/item.h"
#include "ui/input_state.h"
#include "ui/window.h"

namespace {

void fillCatalogue(int count) {
  itemCatalogue.deleteAll();
  for (int i = 0; i < count; ++i) itemCatalogue.push_back(new Item("Item " + std::to_string(i)));
}

void closeItemList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  fillCatalogue(count);
  Window root(nullptr, 0, 0, 100, 100);
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new ItemList(&root);
    state.ResumeTiming();
    list->close(nullptr);
  }
  itemCatalogue.deleteAll();
  inputState.reset();
}

void destroyParentOfChildren(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* parent = new Window(nullptr, 0, 0, 100, 100);
    for (int i = 0; i < count; ++i) new Window(parent, 0, 2.0f * static_cast<float>(i), 20, 2);
    state.ResumeTiming();
    delete parent;
  }
}

// The floor: the same windows, each on its own, destroyed one after the other.
void destroyLoneWindows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<Window>> windows;
    windows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      windows.push_back(std::make_unique<Window>(nullptr, 0, 2.0f * static_cast<float>(i), 20, 2));
    }
    state.ResumeTiming();
    windows.clear();
  }
}

BENCHMARK(closeItemList)->Name("itemList")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(destroyParentOfChildren)
    ->Name("parentOfChildren")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(destroyLoneWindows)
    ->Name("floor_loneWindows")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

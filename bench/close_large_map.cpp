// The time the real program takes to end after the window manager's close request, with the demo
// map and with a map of 1000 x 1000 cells, each in its own campaign directory on its own virtual
// X server:
//
//   build/release/bench_close_large_map --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
//
// Each iteration starts the program, waits until its first frames are on screen, and measures
// from sending the close request (WM_DELETE_WINDOW) to the end of the process. The start itself is
// not measured.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <random>
#include <string>

// Only the end-to-end helper here: its X headers' Window would clash with the program's own.
#include "e2e_helper.h"

namespace {

// A map file of side x side cells with varied terrain, written directly in the file format.
std::string mapText(int side) {
  std::mt19937 rng(13);
  std::string text = "6|" + std::to_string(side) + "|" + std::to_string(side) + "|0|0|back.dds\n";
  for (long i = 0; i < static_cast<long>(side) * side; ++i) {
    for (int field = 0; field < 4; ++field) text += std::to_string(rng() % 4) + "|";
    text += std::to_string(rng() % 32) + "|";
    for (int wall = 0; wall < 6; ++wall) text += rng() % 10 == 0 ? "0|" : "1|";
    text += std::to_string(0.25 * (rng() % 13)).substr(0, 4) + "\n";
  }
  return text;
}

void closeProgram(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string map = side == 0 ? std::string() : mapText(side);
  for (auto _ : state) {
    e2e::Campaign campaign;
    if (side != 0) campaign.write("korvan.map6", map);
    e2e::Program program(campaign);
    if (!program.started()) {
      state.SkipWithError("the program did not start");
      break;
    }
    // The time of one frame, for comparison: a close request is read between two frames.
    const auto before = std::chrono::steady_clock::now();
    program.waitFrames(2);
    state.counters["frame_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count() /
        2;
    const auto start = std::chrono::steady_clock::now();
    const int status = program.closeAndWait(std::chrono::seconds(120));
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
      state.SkipWithError("the program did not end with status 0");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

BENCHMARK(closeProgram)
    ->Name("close")
    ->ArgName("side")
    ->Arg(0)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The real program with the demo map and with a map of 1000 x 1000 cells, each in its own
// campaign directory on its own virtual X server, in one run:
//
//   build/release/bench_close_large_map --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
//
// "close": from sending the window manager's close request (WM_DELETE_WINDOW) to the end of the
// process, after its first frames are on screen; the start itself is not measured. Its counters
// give the memory of the running program then (resident, and the peak since its start) per cell
// of the map.
//
// "wheel": with the pointer in the middle of the map, wheel steps a third of a second apart,
// forwards and backwards, each timed from sending it (XTest) to the first read of the window
// (XGetImage of a patch of the map away from the pointer) that shows the change; the time is the
// median of 20 steps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// A line "Name:   123 kB" of /proc/PID/status, in bytes; 0 when there is none.
double statusBytes(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + ":", 0) == 0) return 1024.0 * std::atof(line.c_str() + name.size() + 1);
  }
  return 0;
}

bool samePatch(const e2e::Image& a, const e2e::Image& b) {
  return a.pixels.size() == b.pixels.size() &&
         std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(),
                    [](const e2e::Pixel& p, const e2e::Pixel& q) { return p == q; });
}

void wheelLatency(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string map = side == 0 ? std::string() : mapText(side);
  for (auto _ : state) {
    e2e::Campaign campaign;
    if (side != 0) campaign.write("korvan.map6", map);
    e2e::Program program(campaign);
    if (!program.started() || !program.waitFrames(3)) {
      state.SkipWithError("the program did not start");
      break;
    }
    program.movePixels(619, 395);
    program.settle();
    std::vector<double> samples;
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(330));
      const e2e::Image old = program.capture(760, 500, 64, 64);
      const auto sent = std::chrono::steady_clock::now();
      program.scroll(i % 2 == 0 ? 1 : -1);
      while (std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
        if (!samePatch(program.capture(760, 500, 64, 64), old)) {
          samples.push_back(
              std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
          break;
        }
      }
    }
    if (samples.empty() || program.closeAndWait(std::chrono::seconds(120)) != 0) {
      state.SkipWithError("no wheel step showed, or the program did not end well");
      break;
    }
    std::sort(samples.begin(), samples.end());
    state.SetIterationTime(samples[samples.size() / 2]);
    state.counters["min_ms"] = 1000 * samples.front();
    state.counters["p90_ms"] = 1000 * samples[samples.size() * 9 / 10];
  }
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
    const double resident = statusBytes(program.pid(), "VmRSS");
    const double peak = statusBytes(program.pid(), "VmHWM");
    state.counters["resident_MB"] = resident / (1 << 20);
    state.counters["peak_MB"] = peak / (1 << 20);
    if (side != 0) {
      const double cells = static_cast<double>(side) * side;
      state.counters["resident_B_per_cell"] = resident / cells;
      state.counters["peak_B_per_cell"] = peak / cells;
    }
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

BENCHMARK(wheelLatency)
    ->Name("wheel")
    ->ArgName("side")
    ->Arg(0)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

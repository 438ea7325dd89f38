// Loading, saving and dropping a large map (1000 x 1000 cells) against a plain reader and writer
// of the same file format, in one run:
//
//   build/release/bench_map_file --benchmark_repetitions=9 --benchmark_report_aggregates_only
//
// The plain reader reads the whole file with stdio and converts the fields with strtol and strtof
// into an array of small records holding exactly what the file holds (no geometry, no
// neighbours). The plain writer prints every line with snprintf into one buffer and stores it the
// way the program does (records/atomic_file.h: a temporary file, synced, renamed over the old
// one); "save/bytes" stores the finished text alone in that way, the floor of any save of these
// bytes. The program's load is everything loadMap does except the texture (the file read whole,
// the cells laid out and filled); its save is Map::save; "drop" is deleting the loaded map, as the
// program does when it closes. All files live in a temporary directory, which is read from the
// page cache after the first repetition.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "large_map.h"
#include "map/map.h"
#include "map/map_file.h"
#include "records/atomic_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 1000;
constexpr int kRows = 1000;

// A temporary working directory with a 1000 x 1000 map file in it, made once for the whole run.
class LargeMapFile {
 public:
  static LargeMapFile& get() {
    static LargeMapFile file;
    return file;
  }
  const fs::path& path() const { return path_; }
  const fs::path& dir() const { return dir_; }

 private:
  LargeMapFile() {
    char name[] = "/tmp/tavrel_bench_map_XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    dir_ = name;
    path_ = dir_ / kHexMapFileName;
    const std::string text = largeMapText(kColumns, kRows);
    if (text.empty()) std::abort();
    if (!replaceFileAtomically(path_, text)) std::abort();
  }
  ~LargeMapFile() {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  fs::path dir_;
  fs::path path_;
};

// What the file holds of one cell, and nothing more.
struct PlainCell {
  int32_t light, cover, protection, hardness, difficulty;
  float height;
  uint8_t walls;  // bit i: a wall on side i
};

struct PlainMap {
  int32_t columns = 0, rows = 0;
  float spareA = 0, spareB = 0;
  std::string image;
  std::vector<PlainCell> cells;
};

// Field by field with the C library, the way a small reader of the format would be written.
PlainMap plainRead(const fs::path& path) {
  PlainMap map;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return map;
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);

  const char* p = text.c_str();
  const char* end = p + text.size();
  auto field = [&]() {
    const char* start = p;
    while (p < end && *p != '|' && *p != '\n') ++p;
    const char* stop = p;
    if (p < end && *p == '|') ++p;
    return std::pair(start, stop);
  };
  auto lineEnd = [&]() {
    while (p < end && *p != '\n') ++p;
    if (p < end) ++p;
  };
  field();
  map.columns = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
  map.rows = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
  map.spareA = std::strtof(field().first, nullptr);
  map.spareB = std::strtof(field().first, nullptr);
  const char* imageStart = p;
  lineEnd();
  map.image.assign(imageStart, p);
  map.cells.resize(static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows));
  for (PlainCell& cell : map.cells) {
    cell.light = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
    cell.cover = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
    cell.protection = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
    cell.hardness = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
    cell.difficulty = static_cast<int32_t>(std::strtol(field().first, nullptr, 10));
    cell.walls = 0;
    for (int side = 0; side < 6; ++side) {
      auto [start, stop] = field();
      if (stop - start == 1 && *start == '0') cell.walls |= static_cast<uint8_t>(1 << side);
    }
    cell.height = std::strtof(p, nullptr);
    lineEnd();
  }
  return map;
}

void plainWrite(const PlainMap& map, const fs::path& path) {
  std::string text;
  char line[160];
  auto put = [&](int n) { text.append(line, static_cast<std::size_t>(n)); };
  put(std::snprintf(line, sizeof line, "6|%d|%d|%g|%g|back.dds\n", map.columns, map.rows,
                    static_cast<double>(map.spareA), static_cast<double>(map.spareB)));
  for (const PlainCell& c : map.cells) {
    int n = std::snprintf(line, sizeof line, "%d|%d|%d|%d|%d|", c.light, c.cover, c.protection,
                          c.hardness, c.difficulty);
    for (int side = 0; side < 6; ++side) {
      line[n++] = (c.walls >> side) & 1 ? '0' : '1';
      line[n++] = '|';
    }
    n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%g\n",
                       static_cast<double>(c.height));
    put(n);
  }
  if (!replaceFileAtomically(path, text)) std::abort();
}

std::unique_ptr<HexMap> projectRead(const fs::path& path) {
  std::string text;
  if (readWholeFile(path, text) != FileReadResult::Read) std::abort();
  return std::unique_ptr<HexMap>(readMap(text, nullptr, nullptr));
}

void loadPlain(benchmark::State& state) {
  const LargeMapFile& file = LargeMapFile::get();
  for (auto _ : state) {
    PlainMap map = plainRead(file.path());
    if (map.cells.size() != kColumns * kRows) std::abort();
    benchmark::DoNotOptimize(map.cells.data());
  }
}

void loadProgram(benchmark::State& state) {
  const LargeMapFile& file = LargeMapFile::get();
  for (auto _ : state) {
    std::unique_ptr<HexMap> map = projectRead(file.path());
    if (map == nullptr || map->cells.size() != kColumns * kRows) std::abort();
    benchmark::DoNotOptimize(map.get());
    // Dropping the map is measured on its own, below.
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
}

void savePlain(benchmark::State& state) {
  const LargeMapFile& file = LargeMapFile::get();
  PlainMap map = plainRead(file.path());
  const fs::path target = file.dir() / "plain.map6";
  for (auto _ : state) plainWrite(map, target);
  // The plain writer must make the program's bytes, or it measures something else.
  std::string written, original;
  if (readWholeFile(target, written) != FileReadResult::Read ||
      readWholeFile(file.path(), original) != FileReadResult::Read || written != original) {
    state.SkipWithError("the plain writer made other bytes");
  }
}

void saveBytes(benchmark::State& state) {
  const LargeMapFile& file = LargeMapFile::get();
  std::string text;
  if (readWholeFile(file.path(), text) != FileReadResult::Read) std::abort();
  const fs::path target = file.dir() / "bytes.map6";
  for (auto _ : state) {
    if (!replaceFileAtomically(target, text)) std::abort();
  }
}

void saveProgram(benchmark::State& state) {
  const LargeMapFile& file = LargeMapFile::get();
  std::unique_ptr<HexMap> map = projectRead(file.path());
  const fs::path work = file.dir() / "save";
  fs::create_directories(work);
  for (auto _ : state) map->save(work);
  std::string written, original;
  if (readWholeFile(work / kHexMapFileName, written) != FileReadResult::Read ||
      readWholeFile(file.path(), original) != FileReadResult::Read || written != original) {
    state.SkipWithError("the save made other bytes than the file it was read from");
  }
}

void dropProgram(benchmark::State& state) {
  const LargeMapFile& file = LargeMapFile::get();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<HexMap> map = projectRead(file.path());
    state.ResumeTiming();
    map.reset();
  }
}

BENCHMARK(loadPlain)->Name("load/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(loadProgram)->Name("load/program")->Unit(benchmark::kMillisecond);
BENCHMARK(savePlain)->Name("save/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(saveBytes)->Name("save/bytes")->Unit(benchmark::kMillisecond);
BENCHMARK(saveProgram)->Name("save/program")->Unit(benchmark::kMillisecond);
BENCHMARK(dropProgram)->Name("drop/program")->Unit(benchmark::kMillisecond);

}  // namespace

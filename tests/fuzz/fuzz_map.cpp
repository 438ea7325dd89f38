// Fuzzes the map file reader: any bytes must read without a crash, a hang or an out-of-bounds
// read, or give no map; a map read must be safe to look up, walk and search; and it must write
// back to a text that reads as the same map.
//
// The reader is limited to maps of kMaxFuzzCells cells. A header alone may ask for a million
// cells, and building, searching and writing those for every such input would slow the fuzzer to
// a few dozen inputs a second; every part of the format (sizes, clipped edges, odd and even
// columns, walls, heights, early ends) shows on small maps already, and larger sizes take the
// same refusal path as sizes beyond the program's own limits.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "map/map.h"
#include "map/map_file.h"
#include "rules/character.h"

namespace {

constexpr int64_t kMaxFuzzCells = 256;

std::string textOf(Map& map) {
  std::ostringstream out;
  map.write(out);
  return out.str();
}

// What the program does with a loaded map besides drawing it: lookups, lines of sight and a
// path search, from cells spread over the grid.
void exercise(HexMap& map) {
  const float points[][2] = {
      {0, 0},       {0.25f, 0.5f},
      {0.5f, 0.5f}, {1.25f, 1.0f},
      {0.8f, 1.3f}, {3.7f, 2.2f},
      {-1, 5},      {1e30f, 1e30f},
      {10, 10},     {0.75f * static_cast<float>(map.columns), static_cast<float>(map.rows)}};
  for (const auto& p : points) map.cellAt(p[0], p[1]);
  if (map.cells.empty()) return;
  Cell* first = map.cells.front();
  Cell* middle = map.cells[map.cells.size() / 2];
  Cell* last = map.cells.back();
  map.lineBlocker(first, last);
  map.lineBlocker(last, middle);
  map.lineBlocker(middle, first);

  Character walker(false);
  walker.moveSpeed = 2;
  walker.actionsLeft = 1;
  placeCharacter(walker, *middle);
  for (Cell* goal : {first, last, middle}) {
    map.hoveredCell = goal;
    map.computePreview(walker);
    map.commitPreview();
  }
  map.executeMove(walker, 3);
  map.clearPreview();
  map.hoveredCell = nullptr;
  if (walker.cell != nullptr) walker.cell->occupant = nullptr;
  walker.cell = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<HexMap> map(readMap(bytes, nullptr, nullptr, kMaxFuzzCells));
  if (map == nullptr) return 0;
  exercise(*map);

  std::string once = textOf(*map);
  std::unique_ptr<HexMap> copy(readMap(std::string_view(once), nullptr, nullptr, kMaxFuzzCells));
  if (copy == nullptr || textOf(*copy) != once) std::abort();
  return 0;
}

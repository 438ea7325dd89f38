#pragma once
// A plain Dijkstra search over a map's cells, as the reference that Map::computePreview's ways are
// measured against (tests/unit/map/path_search_test.cpp): the length of a shortest way between two
// cells over the same neighbour links, step lengths and walls, without any reach, estimate or
// scratch field of the cells. It keeps its own table of lengths and never writes to the map.

#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "map/map.h"

// A wall on either cell of a side closes it in both directions.
inline bool referenceSideClosed(const Cell& from, int side, const Cell& to) {
  if (from.walls[side]) return true;
  if (to.sideCount != from.sideCount) return false;
  return to.walls[(side + from.sideCount / 2) % from.sideCount];
}

// The length of a shortest way from `start` to `goal`, summed in 32-bit floats step by step as
// the map sums it; infinity when no way exists. Both cells must belong to `map`.
inline float referenceShortestLength(const Map& map, const Cell* start, const Cell* goal) {
  const float infinity = std::numeric_limits<float>::infinity();
  if (map.cells.empty()) return infinity;
  const Cell* first = map.cells.front();
  auto indexOf = [first](const Cell* cell) { return static_cast<std::size_t>(cell - first); };
  std::vector<float> length(map.cells.size(), infinity);
  using Entry = std::pair<float, const Cell*>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  length[indexOf(start)] = 0;
  open.push({0.0f, start});
  while (!open.empty()) {
    auto [g, cur] = open.top();
    open.pop();
    if (g > length[indexOf(cur)]) continue;
    if (cur == goal) return g;
    for (int i = 0; i < cur->sideCount; ++i) {
      const Cell* n = cur->neighbours[i];
      if (n == nullptr || referenceSideClosed(*cur, i, *n)) continue;
      const float next = g + distance(cur, n);
      if (next < length[indexOf(n)]) {
        length[indexOf(n)] = next;
        open.push({next, n});
      }
    }
  }
  return infinity;
}

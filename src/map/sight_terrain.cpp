/*
 * Keeps a flat copy of a map's heights and walls and answers sight between standing figures from
 * it. sync compares the copy with the map and rewrites what differs, or everything when the layout
 * is another one; joinWalls then derives the walls that count from both sides of a border.
 * standingSight reads only the copy, so sync must have run since the map last changed.
 */
#include "map/sight_terrain.h"

#include <cstring>

#include "map/hex_grid.h"
#include "map/map.h"
#include "map/sight.h"
#include "map/sight_walk.h"

namespace {

// Packs side s into bit s: walls on sides 0 and 2 give 1 + 4 = 5.
uint8_t wallBits(const Cell& cell) {
  uint8_t bits = 0;
  for (int side = 0; side < Cell::kMaxSides; ++side) {
    if (cell.walls[side]) bits = static_cast<uint8_t>(bits | (1u << side));
  }
  return bits;
}

// Heights are compared by their bits, so that a height that is not a number still compares equal
// to its copy.
bool sameHeight(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Reads the own walls of the cell and its neighbours, so those must be filled in before; it writes
// only this cell's joined walls. A side on the map's rim has no neighbour and keeps just the
// cell's own wall.
void SightTerrain::joinWalls(int32_t index) {
  const int column = index % columns_;
  const int row = index / columns_;
  uint8_t bits = ownWalls_[static_cast<std::size_t>(index)];
  for (int side = 0; side < 6; ++side) {
    const HexGridPosition n = hexNeighbour(column, row, side);
    if (n.column < 0 || n.column >= columns_ || n.row < 0 || n.row >= rows_) continue;
    const std::size_t next = static_cast<std::size_t>(n.row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(n.column);
    if (((ownWalls_[next] >> ((side + 3) % 6)) & 1) != 0)
      bits = static_cast<uint8_t>(bits | (1u << side));
  }
  walls_[static_cast<std::size_t>(index)] = bits;
}

bool SightTerrain::sync(const HexMap& map) {
  const std::size_t count = map.cells.size();
  // The address is only compared, never read through. Size, columns and rows are checked too,
  // since another array may come to lie at the same address.
  const bool sameLayout = layout_ == map.cells.data() && heights_.size() == count &&
                          columns_ == map.columns && rows_ == map.rows;
  if (!sameLayout) {
    layout_ = map.cells.data();
    columns_ = map.columns;
    rows_ = map.rows;
    heights_.resize(count);
    ownWalls_.resize(count);
    walls_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      heights_[i] = map.cells[i]->height;
      ownWalls_[i] = wallBits(*map.cells[i]);
    }
    // This needs a loop of its own, because a cell also joins with neighbours of higher index,
    // whose own walls the loop above reaches later.
    for (std::size_t i = 0; i < count; ++i) joinWalls(static_cast<int32_t>(i));
    ++revision_;
    return true;
  }
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Cell& cell = *map.cells[i];
    if (!sameHeight(heights_[i], cell.height)) {
      heights_[i] = cell.height;
      changed = true;
    }
    const uint8_t bits = wallBits(cell);
    if (bits != ownWalls_[i]) {
      ownWalls_[i] = bits;
      changed = true;
      // The joined walls of this cell and of its neighbours may change.
      const int32_t index = static_cast<int32_t>(i);
      // A neighbour further on may still hold its old walls here. If they changed, its own turn
      // joins this cell again, so the last join sees the new walls of both.
      joinWalls(index);
      for (int side = 0; side < 6; ++side) {
        const HexGridPosition n = hexNeighbour(index % columns_, index / columns_, side);
        if (n.column < 0 || n.column >= columns_ || n.row < 0 || n.row >= rows_) continue;
        joinWalls(n.row * columns_ + n.column);
      }
    }
  }
  if (changed) ++revision_;
  return changed;
}

bool standingSight(const SightTerrain& terrain, int32_t viewer, int32_t target) {
  const int columns = terrain.columns();
  const double eyeZ = terrain.height(viewer) + static_cast<double>(kStandingEyeHeight);
  const double headZ = terrain.height(target) + static_cast<double>(kStandingEyeHeight);
  const sight_walk::Result result =
      sight_walk::walkBothWays(terrain, viewer % columns, viewer / columns, target % columns,
                               target / columns, eyeZ, &headZ, 1);
  // The head is the only point handed in, so index 0 means its line is clear and 1 that it is
  // blocked.
  return result.firstClear == 0;
}

#pragma once
// The large battlefield of the map benchmarks: a map file text of columns x rows cells with
// terrain of the kind a real map has (few dice, difficulties over all the levels, one side in ten
// walled on both of its cells, heights in quarter metres), the same for the same seed.

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "map/map.h"

inline void randomiseLargeMap(HexMap& map, uint32_t seed) {
  std::mt19937 rng(seed);
  for (Cell* cell : map.cells) {
    cell->light = DiceCode(static_cast<int>(rng() % 4), 0);
    cell->cover = DiceCode(static_cast<int>(rng() % 3), 0);
    cell->protection = DiceCode(static_cast<int>(rng() % 3), 0);
    cell->hardness = DiceCode(static_cast<int>(rng() % 5), 0);
    cell->difficulty = static_cast<int>(rng() % 32);
    setCellHeight(*cell, 0.25f * static_cast<float>(rng() % 13));
  }
  for (Cell* cell : map.cells) {
    for (int side = 0; side < 3; ++side) {
      Cell* n = cell->neighbours[side];
      if (n != nullptr && rng() % 10 == 0) cell->walls[side] = n->walls[side + 3] = true;
    }
  }
}

// The text of such a map as the program writes it; empty when the size cannot be built.
inline std::string largeMapText(int32_t columns, int32_t rows, uint32_t seed = 13) {
  HexMap map(nullptr);
  if (!map.layOutHexagons(columns, rows)) return {};
  randomiseLargeMap(map, seed);
  std::ostringstream text;
  map.write(text);
  return text.str();
}

#pragma once
// The walk of one sight line over the hex grid, shared by the single line of sight (map/sight.h)
// and the field of view (map/field_of_view.h), so that both answer by the very same arithmetic.
//
// Lattice. Four times the map coordinates puts every cell centre and corner on whole numbers: the
// centre of column c, row r is (3c + 2, 4r + 2, plus 2 for odd columns) and the corners lie at
// (-1, -2), (1, -2), (2, 0), (1, 2), (-1, 2), (-2, 0) from it. Every side test is then an exact
// integer cross product, so which cells and sides a line crosses, and whether it touches a corner,
// never depends on rounding.
//
// A terrain offers: columns(), rows(), height(index) as a double, wallOn(index, side), whether the
// cell carries a wall on that side, and walled(index, side, next), whether a wall stands between
// it and the next cell across that side (on either of the two).

#include <cmath>
#include <cstdint>

#include "map/hex_grid.h"

namespace sight_walk {

struct LatticePoint {
  int64_t x;
  int64_t y;
};

inline LatticePoint latticeCentre(int column, int row) {
  return {3 * int64_t{column} + 2, 4 * int64_t{row} + 2 + ((column & 1) != 0 ? 2 : 0)};
}

inline constexpr LatticePoint kLatticeCorners[6] = {{-1, -2}, {1, -2}, {2, 0},
                                                    {1, 2},   {-1, 2}, {-2, 0}};

// Where and why a walk stopped.
struct Stop {
  enum class Kind : uint8_t { None, Wall, Ground, Edge };
  Kind kind = Kind::None;
  int32_t cell = -1;  // index of the cell whose wall or ground blocks
  int side = -1;      // the walled side of `cell`
  double along = 0;   // how far along the line, 0 at the eye and 1 at the target
};

struct Result {
  // The points from `firstClear` up are seen; `firstClear` == count means none is.
  int firstClear = 0;
  // The line touched a corner or ran along a side before the walk ended, so the other way of
  // taking it may give another answer.
  bool tie = false;
  Stop stop;
};

// From a cell's centre to the centre of the cell across each side: the same for both kinds of
// column.
inline constexpr LatticePoint kLatticeSteps[6] = {{0, -4}, {3, -2}, {3, 2},
                                                  {0, 4},  {-3, 2}, {-3, -2}};

// For the corners lying to the one side of a line (bit i for corner i), the side the line leaves
// through: the one whose first corner lies to that side and whose second to the other. -1 where
// no side is such.
inline constexpr auto kExitSides = [] {
  struct Table {
    int8_t side[64];
  } table{};
  for (int mask = 0; mask < 64; ++mask) {
    table.side[mask] = -1;
    for (int i = 0; i < 6; ++i) {
      if ((mask >> i & 1) != 0 && (mask >> ((i + 1) % 6) & 1) == 0) {
        table.side[mask] = static_cast<int8_t>(i);
        break;
      }
    }
  }
  return table;
}();

// Walks the line from the middle of cell (fromColumn, fromRow), the eye at height eyeZ, to the
// middle of (toColumn, toRow) with `count` target heights pointZ, lowest first. Corners on the
// line count as lying on the side `nudge` (+1 or -1) names, which moves the line a hair to the
// other side. Both cells must lie in the grid.
//
// Everything about a corner's side of the line is kept as the cross product of the line's
// direction with the corner's place seen from the eye: the centre's changes by a fixed amount
// with every step across a given side, and each corner's differs from its centre's by a fixed
// amount, so a step costs additions only.
template <class Terrain>
Result walk(const Terrain& terrain, int fromColumn, int fromRow, int toColumn, int toRow,
            double eyeZ, const double* pointZ, int count, int nudge) {
  Result result;
  const LatticePoint e = latticeCentre(fromColumn, fromRow);
  const LatticePoint c = latticeCentre(toColumn, toRow);
  const int64_t dx = c.x - e.x;
  const int64_t dy = c.y - e.y;
  int64_t cornerTurn[6];
  int64_t stepTurn[6];
  for (int i = 0; i < 6; ++i) {
    cornerTurn[i] = dx * kLatticeCorners[i].y - dy * kLatticeCorners[i].x;
    stepTurn[i] = dx * kLatticeSteps[i].y - dy * kLatticeSteps[i].x;
  }
  const int columns = terrain.columns();
  const int rows = terrain.rows();
  int column = fromColumn;
  int row = fromRow;
  int32_t index = row * columns + column;
  // The current centre seen from the eye, and its side of the line.
  int64_t rx = 0;
  int64_t ry = 0;
  int64_t centreTurn = 0;
  // A straight line enters every cell at most once; the bound is only a guard.
  const int64_t maxSteps = int64_t{columns} * rows + 1;
  for (int64_t step = 0; step < maxSteps; ++step) {
    if (column == toColumn && row == toRow) return result;
    unsigned below = 0;
    for (int i = 0; i < 6; ++i) {
      const int64_t o = centreTurn + cornerTurn[i];
      if (o == 0) result.tie = true;
      if (o < 0 || (o == 0 && nudge < 0)) below |= 1u << i;
    }
    const int exit = kExitSides.side[below];
    const HexGridPosition next =
        exit < 0 ? HexGridPosition{-1, -1} : hexNeighbour(column, row, exit);
    if (next.column < 0 || next.column >= columns || next.row < 0 || next.row >= rows) {
      result.firstClear = count;
      result.stop = {Stop::Kind::Edge, index, exit, 1};
      return result;
    }
    const int32_t nextIndex = next.row * columns + next.column;

    // The line crosses the side's line where it divides the distances of the two ends from it;
    // the weights are the same whichever end the walk starts from.
    const LatticePoint p = kLatticeCorners[exit];
    const LatticePoint q = kLatticeCorners[(exit + 1) % 6];
    const int64_t sx = q.x - p.x;
    const int64_t sy = q.y - p.y;
    const int64_t fromSide = sx * (-ry - p.y) - sy * (-rx - p.x);
    const int64_t toSide = sx * (dy - ry - p.y) - sy * (dx - rx - p.x);
    const double weightOfTarget = static_cast<double>(fromSide < 0 ? -fromSide : fromSide);
    const double weightOfEye = static_cast<double>(toSide < 0 ? -toSide : toSide);
    const double total = weightOfTarget + weightOfEye;

    if (terrain.walled(index, exit, nextIndex)) {
      // Named on the cell that carries it; a wall on both cells is named on the nearer one.
      const bool here = terrain.wallOn(index, exit);
      result.firstClear = count;
      result.stop = {Stop::Kind::Wall, here ? index : nextIndex, here ? exit : (exit + 3) % 6,
                     weightOfTarget / total};
      return result;
    }
    // The line's height there, times `total`, against both cells' ground. Each test is written so
    // that a height that is not a number blocks, whichever end the walk starts from.
    const double hereGround = terrain.height(index) * total;
    const double nextGround = terrain.height(nextIndex) * total;
    while (result.firstClear < count) {
      const double line = eyeZ * weightOfEye + pointZ[result.firstClear] * weightOfTarget;
      if (line > hereGround && line > nextGround) break;
      ++result.firstClear;
      if (result.firstClear == count) {
        const bool here = !(line > hereGround);
        result.stop = {Stop::Kind::Ground, here ? index : nextIndex, -1, weightOfTarget / total};
        return result;
      }
    }
    column = next.column;
    row = next.row;
    index = nextIndex;
    rx += kLatticeSteps[exit].x;
    ry += kLatticeSteps[exit].y;
    centreTurn += stepTurn[exit];
  }
  result.firstClear = count;
  result.stop = {Stop::Kind::Edge, index, -1, 1};
  return result;
}

// Both ways of taking a line that touches a corner: the answer with the more points seen; when
// neither sees any, the blocker nearer the eye (a real one before the map's edge).
template <class Terrain>
Result walkBothWays(const Terrain& terrain, int fromColumn, int fromRow, int toColumn, int toRow,
                    double eyeZ, const double* pointZ, int count) {
  Result one = walk(terrain, fromColumn, fromRow, toColumn, toRow, eyeZ, pointZ, count, 1);
  if (one.firstClear == 0 || !one.tie) return one;
  Result other = walk(terrain, fromColumn, fromRow, toColumn, toRow, eyeZ, pointZ, count, -1);
  if (other.firstClear != one.firstClear) return other.firstClear < one.firstClear ? other : one;
  if (one.firstClear < count) return one;
  const bool oneEdge = one.stop.kind == Stop::Kind::Edge;
  const bool otherEdge = other.stop.kind == Stop::Kind::Edge;
  if (oneEdge != otherEdge) return oneEdge ? other : one;
  return other.stop.along < one.stop.along ? other : one;
}

}  // namespace sight_walk

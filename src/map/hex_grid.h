#pragma once
// The hexagonal grid on its own, free of the map window, so that the background tool paints
// exactly the cells the map lays out and finds: the cell centres, the corners around a centre, the
// neighbours across each side and the point lookup.
//
// Columns of flat-topped hexagons one unit wide and high stand 0.75 units apart, and every odd
// column is shifted half a row down; one period of 1.5 units holds an even and an odd column.
// Sides and corners are counted clockwise on the screen from the top: side i runs from corner i
// to corner i + 1, side 0 is the top edge.

struct HexGridPosition {
  int column;
  int row;
};

// The centre of the cell in `column` and `row`, in the precision the caller computes in.
template <class T>
constexpr T hexCentreX(int column) {
  return T(0.75) * static_cast<T>(column) + T(0.5);
}
template <class T>
constexpr T hexCentreY(int column, int row) {
  return static_cast<T>(row) + T(0.5) + ((column & 1) != 0 ? T(0.5) : T(0));
}

// The corners of a hexagon relative to its centre.
struct HexOffset {
  float x;
  float y;
};
inline constexpr HexOffset kHexCorners[6] = {{-0.25f, -0.5f}, {0.25f, -0.5f}, {0.5f, 0},
                                             {0.25f, 0.5f},   {-0.25f, 0.5f}, {-0.5f, 0}};

// The column and row steps to the neighbour across each side, for even columns ([0]) and odd ones
// ([1]): an odd column sits half a row lower, which shifts its diagonal neighbours one row down.
inline constexpr HexGridPosition kHexNeighbourSteps[2][6] = {
    {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}},
    {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}},
};

// The cell across `side` of the cell in `column` and `row`; it may lie outside the grid.
constexpr HexGridPosition hexNeighbour(int column, int row, int side) {
  const HexGridPosition step = kHexNeighbourSteps[column & 1][side];
  return {column + step.column, row + step.row};
}

// The column and row of the cell whose hexagon contains the ground point (x, y), for x >= 0.25 and
// y >= 0.5; the caller checks the map's bounds on the point before and on the result after.
inline HexGridPosition hexGridPositionAt(double x, double y) {
  // fx is the position inside the period, fy inside the row.
  const double u = x / 1.5;
  const int k = static_cast<int>(u);
  int column = 2 * k;
  int row = static_cast<int>(y);
  const double fx = u - k;
  const double fy = y - row;
  // A point on a slanted side between an even column and the odd column to its right belongs to
  // the odd column (>=); one on a side between an even column and the odd column to its left
  // belongs to the even column (>).
  if (fx > 0.5) {
    if (fy < 0.5 && (fx - 0.5) * 3 >= fy) {
      column += 1;
      row -= 1;
    } else if (fy >= 0.5 && (fx - 0.5) * 3 >= 1 - fy) {
      column += 1;
    }
  }
  if (fx < 1.0 / 6) {
    if (fy < 0.5 && 0.5 - fy > fx * 3) {
      column -= 1;
      row -= 1;
    } else if (fy >= 0.5 && fy - 0.5 > fx * 3) {
      column -= 1;
    }
  }
  if (fx < 0) column -= 1;
  if (fy < 0) row -= 1;
  return {column, row};
}

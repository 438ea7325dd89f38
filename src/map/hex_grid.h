#pragma once
// The hexagonal grid's point lookup on its own, free of the map window, so that the background
// tool paints exactly the cells the map finds.
//
// Columns are 0.75 units apart and every odd column is shifted half a row down; one period of
// 1.5 units holds an even and an odd column.

struct HexGridPosition {
  int column;
  int row;
};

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

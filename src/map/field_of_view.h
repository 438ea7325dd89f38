#pragma once
// Fields of view: the set of cells one viewer sees, and sets of cells of one map in general (the
// party's view, the cells ever seen).
//
// A cell is in a viewer's field of view when a figure standing there would be seen by the viewer
// standing on its own cell, by the rule of map/sight.h, which is also when that figure would see
// the viewer. fieldOfView gives exactly the set that testing every cell by standingSight gives,
// only faster:
//
//   Cells are taken in order of their distance from the eye. Angular tables around the eye keep,
//   for every narrow sector, the steepest rise (height over distance, from the eye) that any cell
//   met so far could put in the way of a line in that sector, and the rise below which a line is
//   hidden for certain by a cell lying wholly across it; every wall is listed under the sectors it
//   may be seen in. A cell under a certain blocker, or whose line crosses a listed wall (an exact
//   integer test), is hidden; one whose head rises above everything its sector holds, clear of
//   the listed walls at least one way, is seen; both with a margin far wider than any rounding.
//   Any other cell is tested exactly against the few cells listed in its direction that could
//   rise into its line, with the walk's own arithmetic at each side the line crosses. A line
//   through a corner (of a wall's end or of such a cell) is taken both ways, the corner counted on
//   the one side and then on the other as the walk counts it, and is seen when one way is clear.
//   Only a line along the map's top or foot with walls or ground in the way (it leaves the map
//   taken one way), or one with too many cells that could rise into it, is decided by walking it,
//   with the very walk of the pairwise rule. A cell lying under what every sector it spans hides
//   for certain is entered neither as ground nor as a blocker; once every direction is shut for all
//   that lies farther (a viewer in a pit, or walled in), the rest of the map is not looked at. What
//   depends only on where a cell lies from the eye (its distance, direction and the sectors it
//   covers) is worked out once per size of map and parity of the eye's column, for every offset,
//   nearest first and round each ring in order of direction (on maps of up to 65536 cells; at most
//   about 9.4 MB for each parity), rather than for every cell and viewer.

#include <cstddef>
#include <cstdint>
#include <vector>

class SightTerrain;

class FieldOfView {
 public:
  // An empty set of a map of 0 x 0 cells.
  FieldOfView() = default;
  // An empty set of a map of columns x rows cells.
  FieldOfView(int32_t columns, int32_t rows);

  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  std::size_t cellCount() const { return static_cast<std::size_t>(columns_) * rows_; }

  bool contains(std::size_t index) const {
    return index < cellCount() && ((words_[index / 64] >> (index % 64)) & 1) != 0;
  }
  bool contains(int column, int row) const;
  // Cells outside the map are ignored.
  void insert(std::size_t index) {
    if (index < cellCount()) words_[index / 64] |= uint64_t{1} << (index % 64);
  }
  void erase(std::size_t index) {
    if (index < cellCount()) words_[index / 64] &= ~(uint64_t{1} << (index % 64));
  }
  // Adds every cell of `other`, a set of a map of the same size (of another size: nothing).
  void unite(const FieldOfView& other);
  // Whether every cell of this set is in `other` (of another size: false unless this is empty).
  bool isSubsetOf(const FieldOfView& other) const;
  // The number of cells in the set.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  void clear();

  friend bool operator==(const FieldOfView&, const FieldOfView&) = default;

 private:
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  std::vector<uint64_t> words_;
};

// The cells a figure standing on cell `viewer` (an index of the terrain) sees, its own included.
// Outside the terrain: the empty set.
FieldOfView fieldOfView(const SightTerrain& terrain, int32_t viewer);
